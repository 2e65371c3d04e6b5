#!/usr/bin/env bash
# The still preview (/p HWND) under Wine, started by our test host as the display settings would:
# it ends by itself with exit code 0, leaves no temporary file, and does not wait forever when the
# handle names no window, nor when the program carries no scene. (What it draws is tested through
# the drawing interface with a recording fake: Wine does not show one process's drawing in another
# process's window.)
# Usage: preview_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" preview
start_xvfb
rm -f "$(temp_dir)"/~QV*
winpath() { echo "Z:$1" | tr / '\\'; }

for case in "Demo.scr" "Demo.scr --dead" "calmora.scr"; do
  set -- $case
  out=$(host preview "$(winpath "$BIN/$1")" ${2:-}) || { echo "$out"; fail "/p on $case did not end with exit code 0"; }
  echo "$case: $out"
  [ "$(field exit "$out")" = 0 ] || fail "/p on $case ended with $(field exit "$out")"
  [ "$(field ended "$out")" = 1 ] || fail "/p on $case did not end by itself"
  left=$(temp_files)
  [ -z "$left" ] || fail "/p on $case left temporary files: $left"
done
echo "PASS"
