#!/usr/bin/env bash
# The full-screen show on Wayland: the overlay layer of both outputs of a headless sway, above a
# full-screen window, each output animated with the scene fitted to it; a key typed with wtype ends
# it on both, leaving no temporary file. --verbose says Wayland was chosen. With Monitors=2 one
# scene spans both outputs.
# Usage: overlay_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need wtype foot
start_sway
add_output 800x600
make_scene Lake

# A full-screen window under the show: the overlay goes above it.
as swaymsg focus output HEADLESS-1 >/dev/null
start_as foot sleep 600 >"$WORK/foot.log" 2>&1
foot_up() { as swaymsg -t get_tree | grep -q '"app_id": "foot"'; }
wait_for foot_up || fail "foot did not open: $(cat "$WORK/foot.log")"
as swaymsg '[app_id="foot"] fullscreen enable' >/dev/null

LOG="$WORK/show.log"
start_as "$HOME_DIR/Lake" --fullscreen --verbose >"$LOG" 2>&1
SHOW=$STARTED
both_animated() { [ "$(output_fps "$LOG" 1)" -gt 5 ] && [ "$(output_fps "$LOG" 2)" -gt 5 ]; }
wait_for both_animated || fail "the show is not animated on both outputs: $(tail -4 "$LOG")"
grep -q "Wayland, layer-shell" "$LOG" || fail "--verbose did not say Wayland was chosen: $(head -3 "$LOG")"
for output in "HEADLESS-1 1280 720" "HEADLESS-2 800 600"; do
  read -r name w h <<<"$output"
  SHOT_OUTPUT=$name
  motion "$HELPER" 0 $((h / 2)) "$w" "$h" 100
  echo "$name: inside=$INSIDE outside=$OUTSIDE"
  [ "$INSIDE" -gt 100 ] || fail "$name: the water does not move"
  [ "$OUTSIDE" -eq 0 ] || fail "$name: something above the water moves (the show is not on top?)"
done

echo "== a key ends it on both outputs"
# Typed until the show ends: a key typed before its surface has the keyboard goes elsewhere.
typed_away() { as wtype a 2>/dev/null || true; sleep 0.5; dead "$SHOW"; }
wait_for typed_away || fail "keys did not end the show"
wait "$SHOW" || fail "the show failed: $(tail -5 "$LOG")"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"

echo "== Monitors=2: one scene spanned over both outputs"
start_as "$HOME_DIR/Lake" --fullscreen --monitors 2 --verbose >"$LOG" 2>&1
SHOW=$STARTED
wait_for both_animated || fail "the spanned show is not animated on both outputs: $(tail -4 "$LOG")"
# Fitted to the 2080x720 bounding box the water starts at row 360; HEADLESS-2 shows rows 0..599
# of its columns 1280..2079.
"$CALMORA" render "$HOME_DIR/Lake" -o "$WORK/span" --frames 1 --fit 2080x720 >/dev/null || fail "render failed"
/usr/bin/convert "$WORK/span/frame-0001.png" -crop 800x360+1280+0 +repage "$WORK/span-sky.png"
SHOT_OUTPUT=HEADLESS-2
motion "$HELPER" 0 360 800 600 100
mad=$("$HELPER" like "$WORK/b.png" 0 0 "$WORK/span-sky.png" 800 360 | sed -n 's/mad=//p')
echo "HEADLESS-2: mean difference above the water $mad"
awk -v m="$mad" 'BEGIN { exit !(m < 2) }' || fail "HEADLESS-2 does not show its part of the spanned scene (mad $mad)"
wait_for typed_away || fail "keys did not end the spanned show"
wait "$SHOW" || fail "the spanned show failed: $(tail -5 "$LOG")"
echo "overlay_test: 1 passed, 0 failed"
