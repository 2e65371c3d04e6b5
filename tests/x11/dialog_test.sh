#!/usr/bin/env bash
# The configuration dialog on GTK 3 under Xvfb, driven by clicks: it shows the scene's picture and
# animates it with Auto Preview; OK writes the keys (the Monitors drop-down's too); Cancel writes nothing; Enter is OK and
# Escape is Cancel.
# Usage: dialog_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11
start_xvfb 1024x768
make_scene "$WORK/scene"
pack_scene "$WORK/scene" "$WORK/lake.scr"
ini="$XDG_CONFIG_HOME/calmora/lake.ini"

# The preview image (25, 26, 243 x 180) shows the scene: its checkerboard has two greys and more.
preview_drawn() {
  shot "$WORK/dialog.png"
  /usr/bin/convert "$WORK/dialog.png" -crop 397x322+"$DX"+"$DY" +repage "$WORK/dialog-only.png"
  local colours
  colours=$(/usr/bin/convert "$WORK/dialog-only.png" -crop 243x90+25+26 +repage -unique-colors txt:- | grep -vc '^#')
  [ "$colours" -ge 2 ]
}

open_dialog() {
  "$WORK/lake.scr" >"$WORK/dialog.log" 2>&1 &
  DIALOG=$!; PIDS+=($DIALOG)
  wait_for xdotool search --name '^Configuration$' >/dev/null || fail "no dialog: $(cat "$WORK/dialog.log")"
  WIN=$(xdotool search --name '^Configuration$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  DX=$X DY=$Y
  wait_for preview_drawn || fail "the preview does not show the scene's picture"
}
click() {  # click X Y (in the dialog's client area)
  xdotool mousemove $((DX + $1)) $((DY + $2)) click 1
  sleep 0.3
}

echo "== OK"
open_dialog
echo "dialog at $DX,$DY"
[ -n "${CALMORA_KEEP_SHOTS:-}" ] && cp "$WORK/dialog-only.png" "$CALMORA_KEEP_SHOTS/dialog.png"
click 306 175    # Auto Preview on
motion "$HELPER" $((DX + 25)) $((DY + 26 + 90)) $((DX + 268)) $((DY + 206)) 0 ||
  fail "Auto Preview does not animate the preview's water alone: inside=$INSIDE outside=$OUTSIDE"
echo "auto preview: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 0 ] || fail "Auto Preview does not animate the preview's water"
click 306 126    # Proportional on
click 306 145    # Sound off
xdotool mousemove $((DX + 338)) $((DY + 218)) click 5   # Monitors: one down the list, to Span all
sleep 0.3
click 337 262    # OK
wait_for dead $DIALOG || fail "OK did not close the dialog"
[ -f "$ini" ] || fail "OK wrote no settings file"
cat "$ini"
expected=$'[Config]\r\nSpeed=100\r\nStretch=1\r\nProportional=1\r\nSound=0\r\nMonitors=2\r\n'
printf '%s' "$expected" | cmp -s - "$ini" || fail "OK wrote other settings than the dialog showed"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"

echo "== Cancel"
before=$(md5sum < "$ini")
open_dialog
click 306 108    # Stretch off
click 337 80     # Reset (already 10: nothing)
click 337 292    # Cancel
wait_for dead $DIALOG || fail "Cancel did not close the dialog"
[ "$(md5sum < "$ini")" = "$before" ] || fail "Cancel changed the settings file"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
key() {  # key NAME: typed into the dialog (no window manager: the focus follows the pointer)
  xdotool mousemove $((DX + 150)) $((DY + 300)) key "$1"
}

echo "== Escape"
rm -f "$ini"
open_dialog
click 306 108    # Stretch off
key Escape
wait_for dead $DIALOG || fail "Escape did not close the dialog"
[ ! -e "$ini" ] || fail "Escape wrote a settings file: $(cat "$ini")"

echo "== Enter"
open_dialog
click 306 108    # Stretch off
key Return
wait_for dead $DIALOG || fail "Enter did not close the dialog"
[ -f "$ini" ] || fail "Enter wrote no settings file"
cat "$ini"
grep -q '^Stretch=0' "$ini" || fail "Enter did not write the settings the dialog showed"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "dialog_test: 1 passed, 0 failed"
