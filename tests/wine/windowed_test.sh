#!/usr/bin/env bash
# Demo.exe, started without a switch: the windowed show. A window the size of the picture (outer
# size), centred, with a sizeable border and the scene title as its caption, showing the scene
# fitted to its client area; keys, clicks and mouse movement do not end it; closing it does, and
# removes the temporary files.
# Usage: windowed_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" windowed
CALMORA=$5
start_xvfb
TITLE="Lake at dusk"
rm -f "$(temp_dir)"/~QV*

start_wine "$WORK/windowed.log" "$BIN/Demo.exe"
SHOW=$LAST_LOG
wait_window "$TITLE"
line=$(host windows | grep -F "text=$TITLE" | head -1)
echo "$line"
w=$(field w "$line"); h=$(field h "$line"); cw=$(field cw "$line"); ch=$(field ch "$line")
[ "${w}x${h}" = "800x450" ] || fail "the window is ${w}x${h}, not the picture's 800x450"
[ "$(field sx "$line"),$(field sy "$line")" = "112,159" ] || fail "the window is not centred"
[ "$(field caption "$line")$(field thickframe "$line")" = 11 ] || fail "the window has no caption or no sizeable border"
[ "$(field topmost "$line")" = 0 ] || fail "the windowed show stays on top"
[ "$cw" -lt 800 ] && [ "$ch" -lt 450 ] || fail "the client area is not smaller than the picture"

# The client area shows the scene fitted to it (above the water, frames do not change).
border=$(( (w - cw) / 2 ))
cx=$(( $(field sx "$line") + border ))
cy=$(( $(field sy "$line") + h - ch - border ))
"$CALMORA" render "$DEMO_DIR/Demo.qvp" -o "$WORK/ref" --frames 1 --fit "${cw}x${ch}" >/dev/null || fail "render failed"
top=$(( ch * 50 / 100 ))
/usr/bin/convert "$WORK/ref/frame-0001.png" -crop "${cw}x${top}+0+0" +repage "$WORK/ref-top.png"
shows_fitted_scene() {
  shot "$WORK/a.png"
  /usr/bin/convert "$WORK/a.png" -crop "${cw}x${top}+${cx}+${cy}" +repage "$WORK/a-top.png"
  like=$("$CHECK" like "$WORK/a-top.png" 0 0 "$WORK/ref-top.png" "$cw" "$top")
  awk -v m="$(echo "$like" | sed -n 's/mad=//p')" 'BEGIN { exit !(m < 2.0) }'
}
wait_for shows_fitted_scene || fail "the window does not show the fitted scene: $like"
echo "client area against the scene fitted to ${cw}x${ch}: $like"
motion "$CHECK" "$cx" "$cy" $(( cx + cw )) $(( cy + ch )) 500 || fail "the water does not move in the window alone: inside=$INSIDE outside=$OUTSIDE"
echo "changed pixels: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 500 ] || fail "the water does not move"

# Keys, clicks and mouse movement are ignored.
xdotool mousemove --sync $(( cx + 100 )) $(( cy + 100 ))
xdotool mousemove --sync $(( cx + 300 )) $(( cy + 200 ))
xdotool click 1
xdotool key space Escape Return
sleep 1.5
[ -s "$SHOW.rc" ] && fail "input ended the windowed show"
wait_for has_temp_files || fail "no temporary files while the show runs"

# The close box (WM_CLOSE) ends it.
host close "$TITLE" || fail "no window to close"
code=$(wait_exit "$SHOW") || fail "closing the window did not end the program"
[ "$code" = 0 ] || fail "the windowed show ended with $code"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
