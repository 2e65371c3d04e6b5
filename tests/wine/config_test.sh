#!/usr/bin/env bash
# The configuration dialog of the packed demo screensaver under Wine (/c, and no switch): its
# controls with their captions, positions and Tab order, the scene's title, description and
# picture; Auto Preview animates the preview; OK writes the settings (the Monitors drop-down's
# too) to the ini file beside the
# program (changing only their lines in a file edited by hand, also when it replaces the file it
# wrote before), Cancel writes nothing.
# Usage: config_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" config
start_xvfb
DIALOG="Configuration"
INI="$BIN/Demo.ini"
rm -f "$(temp_dir)"/~QV*
/usr/bin/convert "$DEMO_DIR/lake.jpg" "$WORK/picture.png"

echo "== /c: the dialog and its controls"
rm -f "$INI"
start_wine "$WORK/config.log" "$BIN/Demo.scr" /c
CONFIG=$LAST_LOG
wait_window "$DIALOG"
# The dialog fills its controls as it shows: wait for the last of them to hold the scene's title.
dialog_filled() { host dump "$DIALOG" >"$WORK/dump.txt"; grep -qF "text=Lake at dusk" "$WORK/dump.txt"; }
wait_for dialog_filled || fail "the dialog does not show the scene's title"
top=$(head -1 "$WORK/dump.txt")
[ "$(field cw "$top")x$(field ch "$top")" = "397x322" ] || fail "the client area is not 397x322: $top"
[ "$(field caption "$top")$(field thickframe "$top")" = 10 ] || fail "the dialog's border is not a fixed dialog border"
[ "$(field sx "$top")" = $(( (1024 - $(field w "$top")) / 2 )) ] || fail "the dialog is not centred"
# id, caption, left, top, width, height (relative to the parent), then the state to check.
while IFS='^' read -r id text x y w h state; do
  line=$(awk -F'\t' -v id="id=$id" '$4 == id' "$WORK/dump.txt" | head -1)
  [ -n "$line" ] || fail "control $id is missing"
  got="$(field text "$line")|$(field x "$line")|$(field y "$line")|$(field w "$line")|$(field h "$line")"
  [ "$got" = "$text|$x|$y|$w|$h" ] || fail "control $id: $got, expected $text|$x|$y|$w|$h"
  for s in $state; do
    [ "$(field "${s%%=*}" "$line")" = "${s#*=}" ] || fail "control $id ($text): ${s%%=*} is $(field "${s%%=*}" "$line"), expected ${s#*=}"
  done
done <<'TABLE'
100^^9^11^280^306^tabstop=1
101^^8^7^259^195^
102^^8^8^243^180^
103^^0^0^243^180^
104^Lake at dusk^11^212^257^13^
105^Moonrise over a mountain lake.||The water mirrors the ridges; a bird calls now and then.^12^233^251^54^
110^^289^19^99^216^tabstop=0
111^Speed^33^6^30^13^
112^^5^25^88^20^pos=10 min=0 max=20
113^^23^51^56^19^tabstop=0
115^Stretch^7^80^62^17^checked=1
116^Proportional^7^98^77^17^checked=0 enabled=1
117^Sound^7^117^77^17^checked=1
118^Auto Preview^7^150^89^17^checked=0
122^Monitors^7^174^85^13^
119^Each monitor^5^189^89^21^tabstop=1
120^OK^300^250^75^25^
121^Cancel^300^280^75^25^
TABLE

echo "== the picture fills the preview image"
image=$(awk -F'\t' '$4 == "id=103"' "$WORK/dump.txt")
ix=$(field sx "$image"); iy=$(field sy "$image")
preview_shows_picture() {
  shot "$WORK/still.png"
  like=$("$CHECK" like "$WORK/still.png" "$ix" "$iy" "$WORK/picture.png" 243 180)
  awk -v m="$(echo "$like" | sed -n 's/mad=//p')" 'BEGIN { exit !(m < 2.0) }'
}
wait_for preview_shows_picture || fail "the preview image does not show the picture: $like"
echo "preview image against the picture stretched to 243x180: $like"
title=$(awk -F'\t' '$4 == "id=104"' "$WORK/dump.txt")
spread=$("$CHECK" spread "$WORK/still.png" "$(field sx "$title")" "$(field sy "$title")" $(( $(field sx "$title") + 120 )) $(( $(field sy "$title") + 13 )))
[ "${spread#distinct=}" -gt 2 ] || fail "no title text is drawn"

echo "== Tab order: Panel1, Stretch, Auto Preview, Sound, Proportional, speed, Monitors, OK, Cancel"
focused() { field id "$(host focus "$DIALOG")"; }
focus_left() { [ "$(focused)" != "$1" ]; }
order=$(focused)
last=$order
for i in $(seq 9); do
  xdotool key Tab
  wait_for focus_left "$last" || fail "Tab did not move the focus from $last"
  last=$(focused)
  order="$order $last"
done
echo "focus: $order"
[ "$order" = "100 115 118 117 116 112 119 120 121 100" ] || fail "the Tab order is $order"

echo "== Auto Preview animates the preview"
# state ID KEY VALUE: the control's KEY (checked, enabled, ...) has that value.
state() { [ "$(field "$2" "$(control "$DIALOG" "$1")")" = "$3" ]; }
click_control "$DIALOG" 118
wait_for state 118 checked 1 || fail "Auto Preview did not check"
motion "$CHECK" "$ix" "$iy" $(( ix + 243 )) $(( iy + 180 )) 50 ||
  fail "the preview does not move, or something outside it does: inside=$INSIDE outside=$OUTSIDE"
echo "changed pixels: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 50 ] || fail "the preview does not move"
[ "$OUTSIDE" = 0 ] || fail "something outside the preview image changed"

echo "== Reset at position 10 changes nothing; moving the speed stops the preview"
click_control "$DIALOG" 113
sleep 0.3
[ "$(field checked "$(control "$DIALOG" 118)")" = 1 ] || fail "Reset at position 10 stopped the preview"
track=$(control "$DIALOG" 112)
# A click on the channel right of the thumb pages the track bar up.
xdotool mousemove --sync $(( $(field sx "$track") + $(field w "$track") * 3 / 4 )) $(( $(field sy "$track") + 7 )) click 1
track_moved() { [ "$(field pos "$(control "$DIALOG" 112)")" -gt 10 ]; }
wait_for track_moved || fail "the track bar did not move"
pos=$(field pos "$(control "$DIALOG" 112)")
wait_for state 118 checked 0 || fail "moving the speed did not uncheck Auto Preview"

echo "== Stretch off disables Proportional; Span all in the drop-down; OK writes the keys"
click_control "$DIALOG" 115
wait_for state 115 checked 0 || fail "Stretch did not uncheck"
wait_for state 116 enabled 0 || fail "Proportional is still enabled"
click_control "$DIALOG" 119   # opens the list
sleep 0.5
xdotool key Down Return
wait_for state 119 text "Span all" || fail "the drop-down did not take Span all"
speeds=(10 20 30 45 50 60 70 75 80 90 100 120 140 160 180 200 220 240 360 480 500)
click_control "$DIALOG" 120
code=$(wait_exit "$CONFIG") || fail "OK did not close the dialog"
[ "$code" = 0 ] || fail "the dialog ended with $code"
[ -f "$INI" ] || fail "OK wrote no $INI"
expected=$(printf '[Config]\nSpeed=%s\nStretch=0\nProportional=0\nSound=1\nMonitors=2' "${speeds[$pos]}")
got=$(tr -d '\r' <"$INI" | sed '/^$/d')
echo "$got"
[ "$got" = "$expected" ] || fail "the ini file holds: $got"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"

echo "== OK on a hand-edited ini, twice: only the settings' lines change"
# A comment, blank lines, spacing, an LF line among CR LF ones, another section; Proportional and
# Sound are missing and are added after Stretch. The second OK replaces the file the first wrote.
printf '; my own notes\n\r\n[Config]\r\nSpeed = 45\r\nStretch=1\r\n\r\n[Other]\r\nKeep = this\r\n' >"$INI"
ok_with() {  # ok_with LOG CONTROL...: opens the dialog, clicks the controls, then OK
  local log=$1; shift
  start_wine "$log" "$BIN/Demo.scr" /c
  wait_window "$DIALOG"
  # The file has been read once the track bar stands at 45 % (position 3).
  wait_for state 112 pos 3 || fail "the dialog does not show the speed of the file"
  for id in "$@"; do
    local was
    was=$(field checked "$(control "$DIALOG" "$id")")
    click_control "$DIALOG" "$id"
    wait_for state "$id" checked $(( 1 - was )) || fail "control $id did not change"
  done
  click_control "$DIALOG" 120
  code=$(wait_exit "$log") || fail "OK did not close the dialog"
  [ "$code" = 0 ] || fail "the dialog ended with $code"
}
expect_ini() {
  printf "$1" >"$WORK/expected.ini"
  cmp -s "$WORK/expected.ini" "$INI" || { od -c "$INI"; fail "the ini file is not as expected"; }
}
ok_with "$WORK/edited1.log" 117
expect_ini '; my own notes\n\r\n[Config]\r\nSpeed = 45\r\nStretch=1\r\nProportional=0\r\nSound=0\r\nMonitors=1\r\n\r\n[Other]\r\nKeep = this\r\n'
ok_with "$WORK/edited2.log" 117 116
expect_ini '; my own notes\n\r\n[Config]\r\nSpeed = 45\r\nStretch=1\r\nProportional=1\r\nSound=1\r\nMonitors=1\r\n\r\n[Other]\r\nKeep = this\r\n'
left=$(ls -A "$BIN" | grep -E '^\.Demo\.ini\..*\.tmp$' || true)
[ -z "$left" ] || fail "temporary settings files left beside the program: $left"

echo "== no switch: the dialog again; Cancel writes nothing"
rm -f "$INI"
start_wine "$WORK/cancel.log" "$BIN/Demo.scr"
wait_window "$DIALOG"
click_control "$DIALOG" 117
click_control "$DIALOG" 116
wait_for state 117 checked 0 || fail "Sound did not uncheck"
click_control "$DIALOG" 121
code=$(wait_exit "$WORK/cancel.log") || fail "Cancel did not close the dialog"
[ "$code" = 0 ] || fail "the dialog ended with $code"
[ ! -e "$INI" ] || fail "Cancel wrote $INI"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
