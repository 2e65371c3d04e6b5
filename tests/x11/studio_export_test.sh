#!/usr/bin/env bash
# The Linux player that Calmora Studio downloaded (kept by studio_browser), run as its user runs it
# after chmod +x: by its own name in a window, and with --fullscreen. Each shows the studio's scene
# (the sky beside the lake as `calmora render --fit` draws it) captioned with its title; the lake
# ripples and rain falls on the sky; full screen, the chime sounds every second (SDL's disk audio
# records it); input does not end the window, a key ends the full-screen show; no temporary file is
# left. Skipped (77) when the studio exported no Linux player.
# Usage: studio_export_test.sh EXPORT_DIR CALMORA HELPER
EXPORT_DIR=$1 CALMORA=$2 HELPER=$3
[ -f "$EXPORT_DIR/studio-linux" ] || { echo "SKIP: $EXPORT_DIR/studio-linux is missing: the studio exported no Linux player"; exit 77; }
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/../studio/export_checks.sh"
PLAYER="$WORK/studio-linux" EXPORT="$WORK/studio-linux" CHECKER=$HELPER
cp "$EXPORT_DIR/studio-linux" "$PLAYER"
chmod +x "$PLAYER"
start_xvfb 1280x800
window() { xdotool search --name "$TITLE" getwindowgeometry 2>/dev/null | tr '\n' ' '; }

echo "== in a window, by its own name"
"$PLAYER" >"$WORK/windowed.log" 2>&1 &
pid=$!; PIDS+=($pid)
wait_for xdotool search --name "$TITLE" >/dev/null || fail "no window captioned \"$TITLE\": $(cat "$WORK/windowed.log")"
wait_for has_temp_files || fail "no temporary files while the show runs"
echo "window: $(window)"
window | grep -q "Position: 480,300 .*Geometry: 320x200" || fail "the window is not the picture's 320x200, centred at 480,300"
scene_at 480 300 320 200
expect_scene windowed
windowed_show_ends_on_term $pid

echo "== full screen (--fullscreen), the sound recorded"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw" "$PLAYER" --fullscreen >"$WORK/full.log" 2>&1 &
pid=$!; PIDS+=($pid)
full_screen() { window | grep -q "Position: 0,0 .*Geometry: 1280x800"; }
wait_for full_screen || fail "no full-screen window captioned \"$TITLE\": $(window) $(cat "$WORK/full.log")"
scene_at 0 0 1280 800
expect_scene "full screen"
# SDL's disk driver writes in real time, 44100 Hz 16-bit stereo: 176400 bytes a second.
wait_for chimed_twice "$WORK/sound.raw" 176400 || fail "the chime did not sound twice: $(chimes "$WORK/sound.raw" 176400)"
alive $pid || fail "the show ended by itself: $(cat "$WORK/full.log")"
# Without a window manager the focus may still lie with nobody after the windowed show's window
# went; a user would press again, and so does the test.
key_ends_it() { xdotool key space; sleep 0.5; dead $pid; }
wait_for key_ends_it || fail "keys did not end the full-screen show"
wait $pid || fail "the show failed: $(cat "$WORK/full.log")"
expect_chimes "$WORK/sound.raw" 176400
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "studio_export_test: 1 passed, 0 failed"
