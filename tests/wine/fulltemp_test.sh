#!/usr/bin/env bash
# A temporary folder too small for the scene (a 16 KB file system over the Windows temporary
# folder of a private copy of the prefix): the extraction cannot write there, and the screensaver
# reads its scene from its own file instead. The show animates the water and plays the looping
# clip at -8 dB through DirectSound; the dialog shows the scene; nothing is left behind. Needs
# root (mount); skipped (exit 77) where mounting is refused.
# Usage: fulltemp_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" fulltemp
CALMORA=$5
private_prefix
small=$(temp_dir)
mkdir -p "$small"
rm -f "$small"/~QV*
# A skipped run leaves no work folder behind, as a passed one.
trap 's=$?; "$WINESERVER" -k 2>/dev/null || true; umount "$small" 2>/dev/null || true; if [ $s -eq 77 ]; then cleanup 0; else cleanup $s; fi' EXIT
if ! mount -t tmpfs -o size=16k tmpfs "$small" 2>/dev/null; then
  echo "SKIP: no tmpfs can be mounted here (not root, or not allowed)"
  exit 77
fi
start_xvfb
make_tone_scene "$WORK/scene"
out="$WORK/home/OUT.raw"
sound_card "$out"

echo "== /s: the show runs from memory"
start_wine "$WORK/show.log" "$BIN/Tone.scr" /s
SHOW=$LAST_LOG
wait_window "Tone test"
# The lake's water lies in the lower part of the screen; the sky above never changes.
motion "$CHECK" 0 430 1024 768 1000 || fail "the water does not move, or more than the water: inside=$INSIDE outside=$OUTSIDE"
echo "changed pixels: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 1000 ] || fail "the water does not move"
wait_for played_seconds 3 "$out" || fail "less than three seconds were played"
xdotool key space
code=$(wait_exit "$SHOW") || fail "the show did not end"
[ "$code" = 0 ] || fail "the show ended with $code"
at_minus_8db "$out" || fail "the clip from memory did not sound at -8 dB"

echo "== /c: the dialog shows the scene"
start_wine "$WORK/config.log" "$BIN/Tone.scr" /c
CONFIG=$LAST_LOG
wait_window "Configuration"
titled() { host dump "Configuration" | grep -qF "text=Tone test"; }
wait_for titled || fail "the dialog does not show the scene's title"
host windows | grep -F "class=#32770" | grep -qvF "text=Configuration" && fail "the dialog reported an error"
click_control "Configuration" 121
code=$(wait_exit "$CONFIG") || fail "Cancel did not close the dialog"
[ "$code" = 0 ] || fail "the dialog ended with $code"

left=$(ls -A "$small")
[ -z "$left" ] || fail "files left in the temporary folder: $left"
echo "PASS"
