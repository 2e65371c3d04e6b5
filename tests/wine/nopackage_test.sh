#!/usr/bin/env bash
# The bare player, which carries no scene, under Wine: /c reports "Unable to extract datafile."
# with the reason on a second line, then "Data file corrupted.", and ends; /s reports that no
# scene was found and still shows a window that a key closes.
# Usage: nopackage_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" nopackage
start_xvfb
rm -f "$(temp_dir)"/~QV*

# The message box captioned CAPTION shows TEXT (a prefix of its text); its OK button closes it.
expect_box() {
  local caption=$1 text=$2 line
  wait_window "$caption"
  line=$(host dump "$caption" | grep -F "class=Static" | grep -F "text=$text" | head -1)
  [ -n "$line" ] || { host dump "$caption"; fail "no message \"$text\" in \"$caption\""; }
  echo "message: $(field text "$line")"
  BOXES=$(( ${BOXES:-0} + 1 ))
  shot "$WORK/box-$BOXES.png"
  click_control "$caption" 1
  # The next box may come up under the same caption: wait for this text to go.
  box_shows() { host dump "$caption" 2>/dev/null | grep -F "class=Static" | grep -qF "text=$text"; }
  wait_for not box_shows || fail "the box \"$text\" did not close"
}

echo "== /c"
start_wine "$WORK/config.log" "$BIN/calmora.scr" /c
CONFIG=$LAST_LOG
expect_box calmora "Unable to extract datafile.|"
expect_box calmora "Data file corrupted."
code=$(wait_exit "$CONFIG") || fail "the dialog did not end after the messages"
[ "$code" = 0 ] || fail "/c ended with $code"
host windows | grep -qF "text=Configuration" && fail "the dialog stayed"

echo "== /s"
start_wine "$WORK/show.log" "$BIN/calmora.scr" /s
SHOW=$LAST_LOG
wait_window "Calmora Screensaver"
line=$(host dump "Calmora Screensaver" | grep -F "class=Static" | grep -vF "text=|" | tail -1)
echo "message: $(field text "$line")"
click_control "Calmora Screensaver" 1
show_window() { line=$(host windows | grep -F "class=CalmoraShowWindow" | head -1); [ -n "$line" ]; }
wait_for show_window || fail "no show window after the message"
[ "$(field w "$line")x$(field h "$line")" = 1024x768 ] || fail "the show window is not full screen"
shot "$WORK/empty.png"
xdotool key space
code=$(wait_exit "$SHOW") || fail "a key did not close the show window"
[ "$code" = 0 ] || fail "/s ended with $code"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
