#!/usr/bin/env bash
# The full-screen show on two monitors: Xephyr with two Xinerama heads (1280x800 primary at 0,0 and
# 1024x768 at 1280,0) inside an Xvfb. Each mode of the Monitors setting, by screenshots of the
# whole 2304x800 root: 1 animates each head with the scene fitted to it, 0 animates the primary
# and keeps the other black, 2 stretches one scene across both. A key ends every window; the
# show plays its sound once, whatever the number of monitors.
# Usage: monitors_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need Xephyr xdpyinfo
start_xvfb 2400x900
start_two_heads
make_tone_scene "$WORK/scene" "$WORK/Lake.scr"
ini="$XDG_CONFIG_HOME/calmora/Lake.ini"
mkdir -p "$(dirname "$ini")"

# Changed pixels of the last motion pair inside X0 Y0 X1 Y1.
changed() { "$HELPER" diff "$WORK/a.png" "$WORK/b.png" "$@" | sed -n 's/.*inside=\([0-9]*\).*/\1/p'; }
# The largest channel value in a part of the last screenshot (0: all black).
brightest() { /usr/bin/convert "$WORK/b.png" -crop "$1" +repage -format '%[fx:int(255*maxima)]' info:; }

start_show() {  # start_show MODE: the show with Monitors=MODE, its pid in SHOW
  printf '[Config]\r\nMonitors=%s\r\n' "$1" >"$ini"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound-$1.raw" "$WORK/Lake.scr" /s >"$WORK/show-$1.log" 2>&1 &
  SHOW=$!; PIDS+=($SHOW)
  wait_for xdotool search --name "X11 test scene" >/dev/null || fail "mode $1: no show window: $(cat "$WORK/show-$1.log")"
}
windows() { xdotool search --onlyvisible --pid "$SHOW" 2>/dev/null | wc -l; }
end_show() {  # end_show MODE: a key ends the show and all its windows
  xdotool key space
  wait_for dead "$SHOW" || fail "mode $1: a key did not end the show"
  wait "$SHOW" || fail "mode $1: the show failed: $(cat "$WORK/show-$1.log")"
  [ -z "$(temp_files)" ] || fail "mode $1: temporary files left: $(temp_files)"
  keep "$1"
}
keep() { [ -z "${CALMORA_KEEP_SHOTS:-}" ] || cp "$WORK/b.png" "$CALMORA_KEEP_SHOTS/monitors-$1.png"; }

echo "== Monitors=1: each head its own fitted scene"
start_show 1
has_two() { [ "$(windows)" -ge 2 ]; }
wait_for has_two || fail "mode 1: $(windows) windows, expected one per head"
# Fitted to 1280x800 the water starts at row 400; fitted to 1024x768, at row 384.
motion "$HELPER" 0 400 1280 800 100 anywhere || fail "mode 1: the primary's water does not move: $INSIDE pixels"
left=$INSIDE
right=$(changed 1280 384 2304 768)
echo "mode 1: left head $left, right head $right changed pixels"
[ "$left" -gt 100 ] || fail "mode 1: the primary's water does not move"
[ "$right" -gt 100 ] || fail "mode 1: the second head's water does not move"
[ "$(changed 1280 384 2304 400)" -gt 0 ] || fail "mode 1: the second head's scene is not fitted to its own height"
[ "$(changed 0 0 2304 800)" = "$(( left + right ))" ] || fail "mode 1: pixels changed outside the water"
peak=$("$HELPER" peak "$WORK/sound-1.raw" 0)
echo "mode 1: sound peak $peak (one clip at -8 dB: 4777; two would add up)"
[ "$peak" -ge 4700 ] && [ "$peak" -le 4860 ] || fail "mode 1: the sound is not played exactly once (peak $peak)"
end_show 1

echo "== Monitors=0: the primary animated, the other head black"
start_show 0
wait_for has_two || fail "mode 0: $(windows) windows, expected one per head"
motion "$HELPER" 0 400 1280 800 100 || fail "mode 0: the primary's water does not move, or more than it: inside=$INSIDE outside=$OUTSIDE"
echo "mode 0: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 100 ] || fail "mode 0: the primary's water does not move"
[ "$OUTSIDE" -eq 0 ] || fail "mode 0: something moves outside the primary's water"
black_right() { shot "$WORK/b.png"; [ "$(brightest 1024x768+1280+0)" = 0 ]; }
wait_for black_right || fail "mode 0: the second head is not black (brightest $(brightest 1024x768+1280+0))"
end_show 0

echo "== Monitors=2: one scene across both heads"
start_show 2
spanning() { xdotool search --name "X11 test scene" getwindowgeometry | grep -q "Geometry: 2304x800"; }
wait_for spanning || fail "mode 2: the window does not span the 2304x800 root"
[ "$(windows)" = 1 ] || fail "mode 2: $(windows) windows, expected one"
# Stretched to 2304x800, the water starts at row 400 on both heads.
motion "$HELPER" 0 400 2304 800 100 || fail "mode 2: the water does not move, or more than the water: inside=$INSIDE outside=$OUTSIDE"
echo "mode 2: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 100 ] || fail "mode 2: the water does not move"
[ "$OUTSIDE" -eq 0 ] || fail "mode 2: something above row 400 moves"
[ "$(changed 1280 400 2304 768)" -gt 100 ] || fail "mode 2: the scene does not reach the second head"
end_show 2
echo "monitors_test: 1 passed, 0 failed"
