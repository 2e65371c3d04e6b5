#!/usr/bin/env bash
# The show for real under Xvfb: the windowed form and the full-screen form. Two screenshots a
# second apart differ inside the water and nowhere else; a key ends the full-screen show and not
# the windowed one; no temporary file is left.
# Usage: show_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
start_xvfb 1280x800
make_scene "$WORK/scene"
pack_scene "$WORK/scene" "$WORK/Lake.scr"
cp "$WORK/Lake.scr" "$WORK/lake"   # any other name: the program form

expect_water_only() {  # expect_water_only X0 Y0 X1 Y1 LABEL
  motion "$HELPER" "$1" "$2" "$3" "$4" 0 || fail "$5: the water does not move, or more than the water: inside=$INSIDE outside=$OUTSIDE"
  echo "$5: inside=$INSIDE outside=$OUTSIDE"
  [ "$INSIDE" -gt 0 ] || fail "$5: the water does not move"
  [ "$OUTSIDE" -eq 0 ] || fail "$5: $OUTSIDE pixels changed outside the water"
}

echo "== windowed (program name without .scr)"
"$WORK/lake" >"$WORK/windowed.log" 2>&1 &
pid=$!; PIDS+=($pid)
wait_for xdotool search --name "X11 test scene" >/dev/null || fail "no window captioned with the scene title"
wait_for has_temp_files || fail "no temporary files while the show runs"
# No window manager, so no border: the client is the picture's size, centred.
geometry=$(xdotool search --name "X11 test scene" getwindowgeometry | tr '\n' ' ')
echo "window: $geometry"
echo "$geometry" | grep -q "Position: 480,280" || fail "windowed form not centred at 480,280"
echo "$geometry" | grep -q "Geometry: 320x240" || fail "windowed form not 320x240"
expect_water_only 480 400 800 520 windowed
windowed_show_ends_on_term $pid

echo "== full screen (.scr with /s)"
"$WORK/Lake.scr" /s >"$WORK/full.log" 2>&1 &
pid=$!; PIDS+=($pid)
wait_for xdotool search --name "X11 test scene" >/dev/null || fail "no full-screen window"
full_screen() { xdotool search --name "X11 test scene" getwindowgeometry | grep -q "Geometry: 1280x800"; }
wait_for full_screen || true
geometry=$(xdotool search --name "X11 test scene" getwindowgeometry | tr '\n' ' ')
echo "window: $geometry"
echo "$geometry" | grep -q "Geometry: 1280x800" || fail "the full-screen window does not cover the screen"
# Stretched to 1280x800: the water starts at row 400.
expect_water_only 0 400 1280 800 "full screen"
shot "$WORK/full.png"
echo "== a second /s while the first runs ends at once"
start=$(date +%s%N)
timeout "$WAIT_SECONDS" "$WORK/Lake.scr" /s >/dev/null 2>&1 || fail "the second instance failed or did not end"
echo "the second instance ended after $(( ($(date +%s%N) - start) / 1000000 )) ms"
alive $pid || fail "the first show ended"
start=$(date +%s%N)
xdotool key a
wait_for dead $pid || fail "a key did not end the full-screen show"
echo "the show ended $(( ($(date +%s%N) - start) / 1000000 )) ms after the key"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "show_test: 1 passed, 0 failed"
