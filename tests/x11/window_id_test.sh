#!/usr/bin/env bash
# The XScreenSaver form -window-id: the show animates inside a window made by the test, fitted to
# it, and SIGTERM ends it through the normal clean-up.
# Usage: window_id_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
start_xvfb 1024x768
make_scene "$WORK/scene"
pack_scene "$WORK/scene" "$WORK/lake"

"$HELPER" window 400 300 100 50 >"$WORK/window-id" &
window_pid=$!; PIDS+=($window_pid)
wait_for test -s "$WORK/window-id" || fail "the test window was not made"
id=$(head -1 "$WORK/window-id")
printf -v hex '0x%x' "$id"
echo "test window: $id ($hex)"

echo "== /p ID: the still picture, drawn once"
cp "$WORK/lake" "$WORK/lake.scr"
"$WORK/lake.scr" /p "$id" || fail "the preview failed"
shot "$WORK/preview.png"
colours=$(/usr/bin/convert "$WORK/preview.png" -crop 400x300+100+50 +repage -unique-colors txt:- | grep -vc '^#')
[ "$colours" -ge 2 ] || fail "the preview drew nothing into the window"
[ -z "$(temp_files)" ] || fail "the preview left temporary files: $(temp_files)"
"$WORK/lake.scr" /p 4242 || fail "a preview into no window failed"
"$WORK/lake.scr" /p 12ab && fail "a handle that is no number was taken"

echo "== -window-id"
"$WORK/lake" -window-id "$hex" -fps >"$WORK/player.log" 2>&1 &
pid=$!; PIDS+=($pid)
wait_for has_temp_files || fail "no temporary files while the show runs"
alive $pid || fail "the player ended: $(cat "$WORK/player.log")"
temp_files | grep -q -- "-$pid" || fail "the temporary names do not carry the process id: $(temp_files)"
# Fitted to 400x300 at (100, 50): water from row 50 + 150. The fps figures sit in the bottom-left
# corner, inside the water.
motion "$HELPER" 100 200 500 350 0 || fail "no animation inside the window's water alone: inside=$INSIDE outside=$OUTSIDE"
echo "inside the window's water: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 0 ] || fail "no animation inside the window"
[ "$OUTSIDE" -eq 0 ] || fail "$OUTSIDE pixels changed outside the window's water"
/usr/bin/convert "$WORK/b.png" -crop 400x300+100+50 +repage "$WORK/window.png"

echo "== a second hack runs beside the first (no lock)"
"$WORK/lake" -window-id "$id" >"$WORK/second.log" 2>&1 &
second=$!; PIDS+=($second)
second_extracted() { temp_files | grep -q -- "-$second"; }
wait_for second_extracted || fail "the second hack did not run: $(cat "$WORK/second.log")"
alive $second || fail "the second hack did not run"

start=$(date +%s%N)
kill -TERM $pid
wait_for dead $pid || fail "SIGTERM did not end the show"
echo "ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"
echo "== the target window goes away"
kill -TERM $window_pid
wait_for dead $second || fail "the hack did not end when its window went away"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "window_id_test: 1 passed, 0 failed"
