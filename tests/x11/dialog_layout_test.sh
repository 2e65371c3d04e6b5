#!/usr/bin/env bash
# The configuration dialog's edges at 100 % and at 150 % text scaling: no control is given less
# room than its text needs, none leaves the frame it sits in, and at 100 % the dialog is the
# layout table's size. The dialog prints its layout when CALMORA_CHECK_LAYOUT is set.
# Usage: dialog_layout_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11
start_xvfb 1024x768
make_scene "$WORK/scene"
pack_scene "$WORK/scene" "$WORK/lake.scr"

# Prints the controls that break a rule, one a line; nothing when all is well.
faults() {  # faults LAYOUT_FILE
  awk '$1 == "widget" {
         name = $2; x = $4; y = $5; w = $6; h = $7; nw = $9; nh = $10; fx = $12; fy = $13; fw = $14; fh = $15
         if (w < nw || h < nh) print name ": allocated " w "x" h ", needs " nw "x" nh
         if (x < fx || y < fy || x + w > fx + fw || y + h > fy + fh)
           print name ": at " x "," y " " w "x" h " outside its frame " fx "," fy " " fw "x" fh
       }' "$1"
}

for scale in 1 1.5; do
  echo "== GDK_DPI_SCALE=$scale"
  layout="$WORK/layout-$scale.txt"
  GDK_DPI_SCALE=$scale CALMORA_CHECK_LAYOUT=1 timeout $((WAIT_SECONDS * 2)) "$WORK/lake.scr" >"$layout" 2>"$WORK/layout-$scale.err" ||
    fail "the dialog did not print its layout and close: $(cat "$WORK/layout-$scale.err")"
  cat "$layout"
  grep -q '^widget AutoPreview ' "$layout" || fail "no layout printed"
  [ "$(grep -c '^widget ' "$layout")" -ge 12 ] || fail "controls missing from the layout"
  problems=$(faults "$layout")
  [ -z "$problems" ] || fail "at GDK_DPI_SCALE=$scale: $problems"
done
grep -q '^window 397 322 ' "$WORK/layout-1.txt" || fail "at 100 % the dialog is not the layout table's 397x322"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "dialog_layout_test: 1 passed, 0 failed"
