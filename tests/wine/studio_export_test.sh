#!/usr/bin/env bash
# The Windows screensaver that Calmora Studio downloaded (studio.scr, kept by studio_browser), run
# as Windows runs it: the preview (/p) ends by itself; the show (/s) covers the screen, topmost,
# with the studio's scene fitted to it (the sky beside the lake as `calmora render --fit` draws
# it), the lake rippling and rain falling on the sky, and the chime every second through
# DirectSound (a sound card that writes to a file); a key ends it. Renamed to .exe it shows the
# scene in a window captioned with its title, fitted to the client area, until the window is
# closed. No temporary file is left. Skipped (77) when the studio exported no .scr.
# Usage: studio_export_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA EXPORT_DIR
[ -f "$6/studio.scr" ] || { echo "SKIP: $6/studio.scr is missing: the studio exported no Windows screensaver"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" studio-export
. "$here/../studio/export_checks.sh"
CALMORA=$5 EXPORT="$BIN/studio.scr" CHECKER=$CHECK
cp "$6/studio.scr" "$BIN/studio.scr"
cp "$6/studio.scr" "$BIN/studio.exe"
start_xvfb
rm -f "$(temp_dir)"/~QV*
# Before Wine starts: its sound card, which writes what plays to a file.
sound_card "$WORK/home/sound.raw"
winpath() { echo "Z:$1" | tr / '\\'; }

echo "== /p: the preview ends by itself"
out=$(host preview "$(winpath "$BIN/studio.scr")") || { echo "$out"; fail "/p did not end with exit code 0"; }
echo "$out"
[ "$(field exit "$out")$(field ended "$out")" = 01 ] || fail "/p did not end by itself with exit code 0"
[ -z "$(temp_files)" ] || fail "/p left temporary files: $(temp_files)"
host released QVStndAlneScreenSaverSemaphore "$WAIT_SECONDS" || fail "the preview's semaphore still exists"

echo "== /s: full screen, topmost, the chime through DirectSound"
WINEDEBUG=-all,trace+dsound start_wine "$WORK/show.log" "$BIN/studio.scr" /s
SHOW=$LAST_LOG
wait_window "$TITLE"
line=$(host windows | grep -F "text=$TITLE" | head -1)
echo "$line"
[ "$(field w "$line")x$(field h "$line")+$(field sx "$line")+$(field sy "$line")" = "1024x768+0+0" ] || fail "the show does not cover the screen"
[ "$(field topmost "$line")$(field caption "$line")" = 10 ] || fail "the show window is not topmost and borderless"
wait_for has_temp_files || fail "no temporary files while the show runs"
scene_at 0 0 1024 768
expect_scene "full screen"
# That card takes 44100 bytes a second.
wait_for chimed_twice "$WORK/home/sound.raw" 44100 || fail "the chime did not sound twice: $(chimes "$WORK/home/sound.raw" 44100)"
t0=$(now_ms)
xdotool key space
code=$(wait_exit "$SHOW") || fail "the show still runs $WAIT_SECONDS s after a key press"
echo "ended with $code after $(( $(now_ms) - t0 )) ms"
[ "$code" = 0 ] || fail "the show ended with $code"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
grep -q "CreateSoundBuffer" "$SHOW" || fail "the show did not play through DirectSound"
# Its -8 dB tells it from the fallback (sndPlaySoundA), which plays a clip at full level.
expect_chimes "$WORK/home/sound.raw" 44100

echo "== renamed to .exe: in a window"
host released QVStndAlneScreenSaverSemaphore "$WAIT_SECONDS" || fail "the ended show's semaphore still exists"
start_wine "$WORK/windowed.log" "$BIN/studio.exe"
SHOW=$LAST_LOG
wait_window "$TITLE"
line=$(host windows | grep -F "text=$TITLE" | head -1)
echo "$line"
[ "$(field caption "$line")$(field topmost "$line")" = 10 ] || fail "the window has no caption, or stays on top"
w=$(field w "$line"); h=$(field h "$line"); cw=$(field cw "$line"); ch=$(field ch "$line")
border=$(( (w - cw) / 2 ))
scene_at $(( $(field sx "$line") + border )) $(( $(field sy "$line") + h - ch - border )) "$cw" "$ch"
expect_scene windowed
xdotool key space
sleep 1
[ -s "$SHOW.rc" ] && fail "a key ended the windowed show"
host close "$TITLE" || fail "no window to close"
code=$(wait_exit "$SHOW") || fail "closing the window did not end the program"
[ "$code" = 0 ] || fail "the windowed show ended with $code"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "PASS"
