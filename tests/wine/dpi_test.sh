#!/usr/bin/env bash
# The configuration dialog of the packed demo screensaver at 144 DPI (150 %) under Wine: its client
# area, every control's box and its text are 1.5 times their 96-DPI size, the picture and the
# running preview fill the larger image, and clicks at the scaled places reach the check boxes and
# OK, which writes the settings. (Wine gives the whole desktop one DPI: moving the dialog to a
# monitor of another DPI cannot be tried here. Nor can the font be asked for: Wine answers
# WM_GETFONT from another process with 0, so the text's height is measured on the screen, against
# the same dialog at 96 DPI.)
# Usage: dpi_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" dpi
start_xvfb
DIALOG="Configuration"
INI="$BIN/Demo.ini"
# The registry is changed below: a prefix of our own, before any Windows program starts.
private_prefix
rm -f "$(temp_dir)"/~QV*

# ink ID: how tall the text of control ID is drawn, in the screenshot $WORK/text.png.
ink() {
  local line
  line=$(awk -F'\t' -v id="id=$1" '$4 == id' "$WORK/dump.txt" | head -1)
  "$CHECK" ink "$WORK/text.png" "$(field sx "$line")" "$(field sy "$line")" \
    $(( $(field sx "$line") + $(field w "$line") )) $(( $(field sy "$line") + $(field h "$line") )) | sed 's/ink=//'
}
dialog_filled() { host dump "$DIALOG" >"$WORK/dump.txt"; grep -qF "text=Lake at dusk" "$WORK/dump.txt"; }
# The title and the label Speed are drawn, and measure the same in two screenshots in a row (a
# screenshot taken while the dialog paints may hold part of a text): sets TITLE and SPEED.
LAST_INK=
text_drawn() {
  shot "$WORK/text.png"
  TITLE=$(ink 104); SPEED=$(ink 111)
  local now="$TITLE $SPEED" before=$LAST_INK
  LAST_INK=$now
  [ "$TITLE" -gt 0 ] && [ "$SPEED" -gt 0 ] && [ "$now" = "$before" ]
}

echo "== 96 DPI: how tall the title and the label Speed are drawn"
start_wine "$WORK/plain.log" "$BIN/Demo.scr" /c
wait_window "$DIALOG"
wait_for dialog_filled || fail "the dialog does not show the scene's title"
wait_for text_drawn || fail "the title and the label Speed are not drawn: $LAST_INK"
title96=$TITLE; speed96=$SPEED
echo "text heights at 96 DPI: title $title96, Speed $speed96"
click_control "$DIALOG" 121
code=$(wait_exit "$WORK/plain.log") || fail "Cancel did not close the dialog"

echo "== 144 DPI"
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >"$WORK/reg.log" 2>&1 \
  || fail "cannot set LogPixels: $(cat "$WORK/reg.log")"
"$WINESERVER" -w
/usr/bin/convert "$DEMO_DIR/lake.jpg" "$WORK/picture.png"

# near GOT WANT_TIMES_2 SLACK: |GOT - WANT| <= SLACK, with WANT given doubled (595.5 is 1191).
near() { local d=$(( 2 * $1 - $2 )); [ "${d#-}" -le $(( 2 * $3 )) ]; }

echo "== /c: the dialog at 1.5 times its size"
rm -f "$INI"
start_wine "$WORK/config.log" "$BIN/Demo.scr" /c
CONFIG=$LAST_LOG
wait_window "$DIALOG"
wait_for dialog_filled || fail "the dialog does not show the scene's title"
top=$(head -1 "$WORK/dump.txt")
echo "client area: $(field cw "$top") x $(field ch "$top")"
near "$(field cw "$top")" 1191 2 && near "$(field ch "$top")" 966 2 \
  || fail "the client area is not 595.5 x 483 (1.5 x 397 x 322): $top"
[ "$(field sx "$top")" = $(( (1024 - $(field w "$top")) / 2 )) ] || fail "the dialog is not centred"
# id, left, top, width, height at 96 DPI (relative to the parent): each 1.5 times, within 2 pixels.
while read -r id x y w h; do
  line=$(awk -F'\t' -v id="id=$id" '$4 == id' "$WORK/dump.txt" | head -1)
  [ -n "$line" ] || fail "control $id is missing"
  for k in x y w h; do
    near "$(field $k "$line")" $(( 3 * ${!k} )) 2 || fail "control $id: $k is $(field $k "$line"), expected 1.5 x ${!k}"
  done
done <<'TABLE'
100 9 11 280 306
101 8 7 259 195
102 8 8 243 180
103 0 0 243 180
104 11 212 257 13
105 12 233 251 54
110 289 19 99 216
111 33 6 30 13
112 5 25 88 20
113 23 51 56 19
115 7 80 62 17
116 7 98 77 17
117 7 117 77 17
118 7 150 89 17
122 7 174 85 13
119 5 189 89 21
120 300 250 75 25
121 300 280 75 25
TABLE

echo "== the text is 1.5 times as tall"
LAST_INK=
wait_for text_drawn || fail "the title and the label Speed are not drawn: $LAST_INK"
title144=$TITLE; speed144=$SPEED
echo "text heights at 144 DPI: title $title144, Speed $speed144"
# 1.5 times, give or take the rounding of the font to whole pixels: 1.3 to 1.75.
for pair in "$title96 $title144" "$speed96 $speed144"; do
  set -- $pair
  [ $(( 20 * $2 )) -ge $(( 26 * $1 )) ] && [ $(( 20 * $2 )) -le $(( 35 * $1 )) ] \
    || fail "text $1 pixels tall at 96 DPI is $2 at 144 DPI, not 1.5 times"
done

echo "== the picture fills the larger preview image"
image=$(awk -F'\t' '$4 == "id=103"' "$WORK/dump.txt")
ix=$(field sx "$image"); iy=$(field sy "$image"); iw=$(field w "$image"); ih=$(field h "$image")
preview_shows_picture() {
  shot "$WORK/still.png"
  like=$("$CHECK" like "$WORK/still.png" "$ix" "$iy" "$WORK/picture.png" "$iw" "$ih")
  awk -v m="$(echo "$like" | sed -n 's/mad=//p')" 'BEGIN { exit !(m < 2.0) }'
}
wait_for preview_shows_picture || fail "the preview image does not show the picture at ${iw}x$ih: $like"
echo "preview image against the picture stretched to ${iw}x$ih: $like"

echo "== clicks at the scaled places: Auto Preview animates the whole image"
state() { [ "$(field "$2" "$(control "$DIALOG" "$1")")" = "$3" ]; }
click_control "$DIALOG" 118
wait_for state 118 checked 1 || fail "Auto Preview did not check"
# Only the part of the image beyond 243 x 180: a frame drawn at the 96-DPI size would leave it still.
motion "$CHECK" $(( ix + 250 )) $(( iy + 190 )) $(( ix + iw )) $(( iy + ih )) 20 anywhere ||
  fail "the preview does not move in the far corner of the larger image: $INSIDE pixels"
echo "changed pixels in the image's far corner: $INSIDE"
[ "$INSIDE" -gt 20 ] || fail "the preview does not move in the far corner of the larger image"
motion "$CHECK" "$ix" "$iy" $(( ix + iw )) $(( iy + ih )) 50 ||
  fail "the preview image does not move, or something outside it does: inside=$INSIDE outside=$OUTSIDE"
echo "changed pixels: inside=$INSIDE outside=$OUTSIDE"
[ "$OUTSIDE" = 0 ] || fail "something outside the preview image changed"

echo "== the check boxes and OK"
click_control "$DIALOG" 117
wait_for state 117 checked 0 || fail "Sound did not uncheck"
click_control "$DIALOG" 115
wait_for state 115 checked 0 || fail "Stretch did not uncheck"
wait_for state 116 enabled 0 || fail "Proportional is still enabled"
click_control "$DIALOG" 120
code=$(wait_exit "$CONFIG") || fail "OK did not close the dialog"
[ "$code" = 0 ] || fail "the dialog ended with $code"
[ -f "$INI" ] || fail "OK wrote no $INI"
got=$(tr -d '\r' <"$INI" | sed '/^$/d')
echo "$got"
[ "$got" = "$(printf '[Config]\nSpeed=100\nStretch=0\nProportional=0\nSound=0\nMonitors=1')" ] || fail "the ini file holds: $got"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
