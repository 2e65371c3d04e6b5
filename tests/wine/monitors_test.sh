#!/usr/bin/env bash
# The full-screen show (/s) on two monitors under Wine: Xephyr with two Xinerama heads (1280x800
# primary at 0,0 and 1024x768 at 1280,0) inside an Xvfb, and a copy of the prefix without its
# virtual desktop, so that EnumDisplayMonitors reports both. Monitors=1 gives each head a window
# of its own with the scene fitted to it, Monitors=0 animates the primary and keeps the other
# black, Monitors=2 gives one window over both; a key ends every window; the sound plays once.
# Usage: monitors_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" monitors
CALMORA=$5
need Xephyr xdpyinfo
private_prefix
"$WINE" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
"$WINESERVER" -w
start_xvfb 2400x900
start_two_heads
rm -f "$(temp_dir)"/~QV*
INI="$BIN/Tone.ini"
make_tone_scene "$WORK/scene"
out="$WORK/home/OUT.raw"
sound_card "$out"

monitors=$(host monitors)
echo "$monitors"
[ "$(echo "$monitors" | grep -c .)" = 2 ] || fail "Wine does not report two monitors"
echo "$monitors" | grep -q "left=1280	top=0	w=1024	h=768	primary=0" || fail "the second monitor is not 1024x768 at 1280,0"

show_windows() { host windows | grep -F "class=CalmoraShowWindow"; }
geometries() { show_windows | while read -r line; do echo "$(field w "$line")x$(field h "$line")+$(field sx "$line")+$(field sy "$line")"; done | sort | tr '\n' ' '; }
changed() { "$CHECK" diff "$WORK/a.png" "$WORK/b.png" "$@" | sed -n 's/.*inside=\([0-9]*\).*/\1/p'; }
brightest() { /usr/bin/convert "$WORK/b.png" -crop "$1" +repage -format '%[fx:int(255*maxima)]' info:; }

start_show() {  # start_show MODE EXPECTED_GEOMETRIES
  printf '[Config]\r\nMonitors=%s\r\n' "$1" >"$INI"
  rm -f "$out"
  start_wine "$WORK/show-$1.log" "$BIN/Tone.scr" /s
  SHOW=$LAST_LOG
  wait_window "Tone test"
  has_windows() { [ "$(geometries)" = "$1" ]; }
  wait_for has_windows "$2" || fail "mode $1: the show's windows are $(geometries), expected $2"
  echo "mode $1: windows $(geometries)"
}
end_show() {  # end_show MODE
  xdotool key space
  code=$(wait_exit "$SHOW") || fail "mode $1: a key did not end the show"
  [ "$code" = 0 ] || fail "mode $1: the show ended with $code"
  [ -z "$(show_windows)" ] || fail "mode $1: windows left: $(show_windows)"
  [ -z "$(temp_files)" ] || fail "mode $1: temporary files left: $(temp_files)"
  [ -z "${CALMORA_KEEP_SHOTS:-}" ] || cp "$WORK/b.png" "$CALMORA_KEEP_SHOTS/wine-monitors-$1.png"
}

echo "== Monitors=1: each head its own fitted scene, one sound"
start_show 1 "1024x768+1280+0 1280x800+0+0 "
motion "$CHECK" 0 0 1280 800 1000 anywhere || fail "mode 1: the primary's water does not move: $INSIDE pixels"
right=$(changed 1280 0 2304 768)
echo "mode 1: left head $INSIDE, right head $right changed pixels"
[ "$INSIDE" -gt 1000 ] || fail "mode 1: the primary's water does not move"
[ "$right" -gt 1000 ] || fail "mode 1: the second head's water does not move"
wait_for played_seconds 2 "$out" || fail "mode 1: less than two seconds were played"
at_minus_8db "$out" || fail "mode 1: the clip is not played exactly once at -8 dB"
end_show 1

echo "== Monitors=0: the primary animated, the other head black"
start_show 0 "1024x768+1280+0 1280x800+0+0 "
motion "$CHECK" 0 0 1280 800 1000 || fail "mode 0: the primary's water does not move, or something outside it does: inside=$INSIDE outside=$OUTSIDE"
echo "mode 0: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 1000 ] || fail "mode 0: the primary's water does not move"
[ "$OUTSIDE" -eq 0 ] || fail "mode 0: something moves outside the primary"
[ "$(brightest 1024x768+1280+0)" = 0 ] || fail "mode 0: the second head is not black"
end_show 0

echo "== Monitors=2: one window over both heads"
start_show 2 "2304x800+0+0 "
motion "$CHECK" 0 0 1280 800 1000 anywhere || fail "mode 2: the scene does not move on the first head: $INSIDE pixels"
right=$(changed 1280 0 2304 768)
echo "mode 2: left head $INSIDE, right head $right changed pixels"
[ "$INSIDE" -gt 1000 ] && [ "$right" -gt 1000 ] || fail "mode 2: the scene does not move on both heads"
end_show 2
echo "PASS"
