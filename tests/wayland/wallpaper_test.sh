#!/usr/bin/env bash
# The wallpaper under a headless sway with two outputs (1280x720 and 800x600): each output shows
# the scene fitted to its own pixels, as `calmora render --fit` draws it, with its water moving and
# nothing above it; a second wallpaper says so and leaves; a full-screen window on one output stops
# that output's frames and not the other's, and they come back when it goes; --output names the
# primary output (an unknown name lists them); a scale change is followed, a scale-2 output showing
# the scene in its real pixels; --wallpaper --stop and SIGTERM end it, leaving no temporary file.
# Usage: wallpaper_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need foot
start_sway
add_output 800x600
make_scene Lake

start_wallpaper() {
  start_as "$HOME_DIR/Lake" --wallpaper -fps >"$WORK/wallpaper.log" 2>&1
  WALLPAPER=$STARTED
}
# Both outputs report frames: over 5 a second each (30 is the pace; a busy machine draws fewer).
both_animated() { [ "$(output_fps "$WORK/wallpaper.log" 1)" -gt 5 ] && [ "$(output_fps "$WORK/wallpaper.log" 2)" -gt 5 ]; }

echo "== two outputs, each animated and fitted"
start_wallpaper
wait_for both_animated || fail "the outputs are not both animated: $(tail -4 "$WORK/wallpaper.log")"
for output in "1 HEADLESS-1 1280 720" "2 HEADLESS-2 800 600"; do
  read -r n name w h <<<"$output"
  SHOT_OUTPUT=$name
  # Fitted to W x H the water starts at half the height; nothing moves above it.
  motion "$HELPER" 0 $((h / 2)) "$w" "$h" 100
  echo "$name: inside=$INSIDE outside=$OUTSIDE"
  [ "$INSIDE" -gt 100 ] || fail "$name: the water does not move"
  [ "$OUTSIDE" -eq 0 ] || fail "$name: something above the water moves"
  "$CALMORA" render "$HOME_DIR/Lake" -o "$WORK/render-$n" --frames 1 --fit "${w}x${h}" >/dev/null || fail "render failed"
  /usr/bin/convert "$WORK/render-$n/frame-0001.png" -crop "${w}x$((h / 2))+0+0" +repage "$WORK/sky-$n.png"
  mad=$("$HELPER" like "$WORK/b.png" 0 0 "$WORK/sky-$n.png" "$w" $((h / 2)) | sed -n 's/mad=//p')
  echo "$name: mean difference above the water $mad"
  awk -v m="$mad" 'BEGIN { exit !(m < 2) }' || fail "$name: the scene is not as calmora render fits it to ${w}x${h} (mad $mad)"
  [ -z "${CALMORA_KEEP_SHOTS:-}" ] || cp "$WORK/b.png" "$CALMORA_KEEP_SHOTS/wallpaper-$name.png"
done

echo "== one wallpaper per display"
as "$HOME_DIR/Lake" --wallpaper >"$WORK/second.log" 2>&1 || fail "a second wallpaper failed: $(cat "$WORK/second.log")"
grep -q "already runs" "$WORK/second.log" || fail "a second wallpaper did not say one runs: $(cat "$WORK/second.log")"
alive "$WALLPAPER" || fail "the first wallpaper ended"

echo "== a full-screen window stops its output's frames only"
as swaymsg focus output HEADLESS-2 >/dev/null
start_as foot sleep 600 >"$WORK/foot.log" 2>&1
FOOT=$STARTED
foot_up() { as swaymsg -t get_tree | grep -q '"app_id": "foot"'; }
wait_for foot_up || fail "foot did not open: $(cat "$WORK/foot.log")"
as swaymsg '[app_id="foot"] fullscreen enable' >/dev/null
# Two reports in a row at 0 on the covered output, while the other goes on.
covered_still() {
  local last
  last=$(grep -a "output 2 (" "$WORK/wallpaper.log" | tail -2 | sed -n 's/.*: \([0-9.]*\) fps$/\1/p' | sort -u)
  [ "$last" = "0.0" ]
}
wait_for covered_still || fail "the covered output still draws: $(grep -a 'output 2 (' "$WORK/wallpaper.log" | tail -3)"
first_animated() { [ "$(output_fps "$WORK/wallpaper.log" 1)" -gt 5 ]; }
wait_for first_animated || fail "the uncovered output stopped too"
echo "covered: $(grep -a 'output [12] (' "$WORK/wallpaper.log" | tail -2 | tr '\n' ' ')"
# Closed as a user closes a window.
as swaymsg '[app_id="foot"] kill' >/dev/null
wait_for dead "$FOOT" || fail "foot did not close"
wait_for both_animated || fail "the frames did not come back: $(tail -2 "$WORK/wallpaper.log")"

echo "== --output names the primary output; an unknown name lists the outputs"
as "$HOME_DIR/Lake" --wallpaper --stop || fail "--stop failed"
wait_for dead "$WALLPAPER" || fail "--stop did not end the wallpaper"
status=0
as "$HOME_DIR/Lake" --wallpaper --output NOWHERE-9 >"$WORK/output.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "an unknown output: exit $status, expected 1: $(cat "$WORK/output.log")"
grep -q "NOWHERE-9.*HEADLESS-1, HEADLESS-2" "$WORK/output.log" || fail "the outputs are not listed: $(cat "$WORK/output.log")"
start_as "$HOME_DIR/Lake" --wallpaper -fps --output HEADLESS-2 >"$WORK/wallpaper.log" 2>&1
WALLPAPER=$STARTED
# The primary is output 1, at the virtual screen's origin.
second_first() { grep -aq "output 1 (800x600 at 0,0)" "$WORK/wallpaper.log"; }
wait_for second_first || fail "HEADLESS-2 is not the primary: $(tail -2 "$WORK/wallpaper.log")"

echo "== a scale change is followed: a HiDPI output gets its real pixels"
as swaymsg output HEADLESS-1 scale 2 >/dev/null
restarted() { grep -aq "the outputs changed" "$WORK/wallpaper.log"; }
wait_for restarted || fail "the scale change was not followed: $(tail -2 "$WORK/wallpaper.log")"
SHOT_OUTPUT=HEADLESS-1
motion "$HELPER" 0 360 1280 720 100
mad=$("$HELPER" like "$WORK/b.png" 0 0 "$WORK/sky-1.png" 1280 360 | sed -n 's/mad=//p')
echo "HEADLESS-1 at scale 2: mean difference above the water $mad"
awk -v m="$mad" 'BEGIN { exit !(m < 2) }' || fail "at scale 2 the scene is not fitted to 1280x720 real pixels (mad $mad)"
as swaymsg output HEADLESS-1 scale 1 >/dev/null

echo "== --wallpaper --stop and SIGTERM end it"
as "$HOME_DIR/Lake" --wallpaper --stop || fail "--stop failed"
wait_for dead "$WALLPAPER" || fail "--stop did not end the wallpaper"
wait "$WALLPAPER" || fail "the wallpaper failed: $(tail -5 "$WORK/wallpaper.log")"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
start_wallpaper
wait_for both_animated || fail "the second run is not animated: $(tail -4 "$WORK/wallpaper.log")"
kill -TERM "$WALLPAPER"
wait_for dead "$WALLPAPER" || fail "SIGTERM did not end the wallpaper"
wait "$WALLPAPER" || fail "the wallpaper failed on SIGTERM: $(tail -5 "$WORK/wallpaper.log")"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "wallpaper_test: 1 passed, 0 failed"
