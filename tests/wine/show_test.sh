#!/usr/bin/env bash
# The full-screen show (/s) of the packed demo screensaver under Wine: it fills the screen, only
# the water moves, a second /s ends at once, /a still reaches the password provider while the show
# holds the single-instance semaphore, small mouse moves are ignored, a key ends it,
# a larger mouse move ends it too, and no temporary file is left. Without a sound card
# the sound goes through the sndPlaySoundA fallback.
# Usage: show_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" show
CALMORA=$5
start_xvfb
TITLE="Lake at dusk"
rm -f "$(temp_dir)"/~QV*

# The picture fitted to the screen, as the engine makes it, for comparison.
"$CALMORA" render "$DEMO_DIR/Demo.qvp" -o "$WORK/ref" --frames 1 --fit 1024x768 >/dev/null || fail "render failed"
/usr/bin/convert "$WORK/ref/frame-0001.png" -crop 1024x420+0+0 +repage "$WORK/ref-top.png"

echo "== /s: full screen, topmost, borderless"
WINEDEBUG=-all,trace+winmm,trace+dsound start_wine "$WORK/show.log" "$BIN/Demo.scr" /s
SHOW=$LAST_LOG
wait_window "$TITLE"
line=$(host windows | grep -F "text=$TITLE" | head -1)
echo "$line"
[ "$(field w "$line")x$(field h "$line")+$(field sx "$line")+$(field sy "$line")" = "1024x768+0+0" ] || fail "the show does not cover the screen"
[ "$(field topmost "$line")" = 1 ] || fail "the show window is not topmost"
[ "$(field caption "$line")" = 0 ] || fail "the show window has a caption"
wait_for has_temp_files || fail "no temporary files while the show runs"
# Water starts at row 430 of the fitted scene (row 252 of 450); rows above it never change.
motion "$CHECK" 0 425 1024 768 1000 || fail "the water did not move alone between two screenshots a second apart: inside=$INSIDE outside=$OUTSIDE"
echo "changed pixels: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 1000 ] || fail "the water did not move between two screenshots a second apart"
[ "$OUTSIDE" -eq 0 ] || fail "$OUTSIDE pixels changed outside the water"
/usr/bin/convert "$WORK/a.png" -crop 1024x420+0+0 +repage "$WORK/a-top.png"
like=$("$CHECK" like "$WORK/a-top.png" 0 0 "$WORK/ref-top.png" 1024 420)
echo "screen against the fitted picture: $like"
mad=$(echo "$like" | sed -n 's/mad=//p')
awk -v m="$mad" 'BEGIN { exit !(m < 2.0) }' || fail "the screen does not show the fitted scene (mean difference $mad)"

echo "== a second /s ends at once, silently"
t0=$(now_ms)
start_wine "$WORK/second.log" "$BIN/Demo.scr" /s
code=$(wait_exit "$WORK/second.log") || fail "the second /s is still running"
echo "second /s ended with $code after $(( $(now_ms) - t0 )) ms"
[ "$code" = 0 ] || fail "the second /s ended with $code"
[ "$(host windows | grep -cF "text=$TITLE")" = 1 ] || fail "the second /s showed a window"

echo "== /a while the show runs: the password provider is called"
WINEDEBUG=-all,fixme+mpr start_wine "$WORK/password.log" "$BIN/Demo.scr" /a 0
code=$(wait_exit "$WORK/password.log") || fail "/a is still running"
grep -q "PwdChangePasswordA" "$WORK/password.log" || { cat "$WORK/password.log"; fail "/a did not call PwdChangePasswordA"; }
[ "$code" = 0 ] || fail "/a ended with $code"

echo "== the fallback sound runs (no sound card here)"
grep -q "DirectSoundCreate" "$SHOW" || fail "the show did not try DirectSound"
! grep -q "CreateSoundBuffer" "$SHOW" || fail "DirectSound found a device: this test expects none"
grep -E "MULTIMEDIA_PlaySound .*fdwSound=0000000[bB]" "$SHOW" >/dev/null || fail "sndPlaySoundA was not asked to loop the first clip"
grep -F 'SoundName=L"C:\\users\\' "$SHOW" | grep -q '~QVSnd2.wav' || fail "the fallback did not play the scene's first clip"

echo "== small mouse moves do not end the show"
for i in $(seq 12); do xdotool mousemove_relative --sync 1 1; sleep 0.05; done
sleep 1
[ -s "$SHOW.rc" ] && fail "moves of one pixel ended the show"

echo "== a key ends it"
t0=$(now_ms)
xdotool key space
code=$(wait_exit "$SHOW") || fail "the show still runs $WAIT_SECONDS s after a key press"
echo "ended with $code after $(( $(now_ms) - t0 )) ms"
[ "$code" = 0 ] || fail "the show ended with $code"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"

echo "== a mouse move of more than two pixels ends it"
host released QVStndAlneScreenSaverSemaphore "$WAIT_SECONDS" || fail "the ended show's semaphore still exists after $WAIT_SECONDS s"
xdotool mousemove --sync 200 200
start_wine "$WORK/mouse.log" "$BIN/Demo.scr" /s
wait_window "$TITLE"
sleep 1
# The first five move events are ignored and the sixth only records where the pointer is.
for i in $(seq 8); do xdotool mousemove --sync $(( 200 + i )) 200; sleep 0.05; done
alive "$LAST_PID" || fail "moves of one pixel ended the show"
xdotool mousemove --sync 260 240
code=$(wait_exit "$WORK/mouse.log") || fail "a move of 50 pixels did not end the show"
[ "$code" = 0 ] || fail "the show ended with $code"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
