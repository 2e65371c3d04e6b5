#!/usr/bin/env bash
# The wallpaper on battery, UPower being a mock on a private system bus: on battery both outputs
# keep a still frame and draw nothing; on mains power they move again; OnBattery=1 in the settings
# file, or --on-battery 1, keeps them moving on battery.
# Usage: battery_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need dbus-daemon gdbus
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || { echo "SKIP: python3-dbusmock is missing"; exit 77; }
start_sway
add_output 800x600
make_scene Lake
cp "$(dirname "$0")/upower_mock.py" "$HOME_DIR/"
own "$HOME_DIR/upower_mock.py"

start_as /usr/bin/python3 "$HOME_DIR/upower_mock.py" "$HOME_DIR/bus" 2>"$WORK/upower.log"
MOCK=$STARTED
bus_ready() { [ -s "$HOME_DIR/bus" ] || { alive "$MOCK" || fail "the UPower mock ended: $(tail -5 "$WORK/upower.log")"; false; }; }
wait_for bus_ready || fail "no private system bus with UPower: $(tail -5 "$WORK/upower.log")"
BUS=$(cat "$HOME_DIR/bus")
USER_ENV+=(DBUS_SYSTEM_BUS_ADDRESS="$BUS")
power() {  # power battery|mains
  local on=false
  [ "$1" = battery ] && on=true
  as gdbus call --address "$BUS" --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
    --method org.freedesktop.DBus.Properties.Set org.freedesktop.UPower OnBattery "<$on>" >/dev/null \
    || fail "UPower's OnBattery cannot be set"
}

LOG="$WORK/wallpaper.log"
both_animated() { [ "$(output_fps "$LOG" 1)" -gt 5 ] && [ "$(output_fps "$LOG" 2)" -gt 5 ]; }
# The last two reports of both outputs say 0 frames.
both_still() { [ "$(grep -a 'output [12] (' "$LOG" | tail -4 | sed -n 's/.*: \([0-9.]*\) fps$/\1/p' | sort -u)" = "0.0" ]; }
start_wallpaper() {  # start_wallpaper [OPTION...]
  : >"$LOG"
  start_as "$HOME_DIR/Lake" --wallpaper -fps "$@" >"$LOG" 2>&1
  WALLPAPER=$STARTED
}
stop_wallpaper() {
  as "$HOME_DIR/Lake" --wallpaper --stop || fail "--stop failed"
  wait_for dead "$WALLPAPER" || fail "the wallpaper did not end"
}

echo "== mains, then battery, then mains"
start_wallpaper
wait_for both_animated || fail "not animated on mains: $(tail -4 "$LOG")"
power battery
wait_for both_still || fail "still drawing on battery: $(tail -4 "$LOG")"
grep -q "on battery: a still frame" "$LOG" || fail "it did not say it is on battery"
SHOT_OUTPUT=HEADLESS-1
shot "$WORK/a.png"; sleep 2; shot "$WORK/b.png"
changed=$("$HELPER" diff "$WORK/a.png" "$WORK/b.png" 0 0 1280 720 | sed -n 's/.*inside=\([0-9]*\).*/\1/p')
echo "on battery: $changed pixels changed in 2 s"
[ "$changed" = 0 ] || fail "the picture moves on battery"
/usr/bin/convert "$WORK/b.png" -crop 1280x360+0+0 +repage -format '%[fx:int(255*maxima)]' info: | grep -qv '^0$' \
  || fail "the still frame is black"
power mains
wait_for both_animated || fail "not moving again on mains: $(tail -4 "$LOG")"
stop_wallpaper

echo "== OnBattery=1 in the settings file keeps it moving"
mkdir -p "$HOME_DIR/config/calmora"
printf '[Config]\r\nOnBattery=1\r\n' >"$HOME_DIR/config/calmora/Lake.ini"
own "$HOME_DIR/config"
power battery
start_wallpaper
wait_for both_animated || fail "OnBattery=1: not moving on battery: $(tail -4 "$LOG")"
stop_wallpaper

echo "== --on-battery 0 overrides it"
start_wallpaper --on-battery 0
wait_for both_still || fail "--on-battery 0: still drawing on battery: $(tail -4 "$LOG")"
stop_wallpaper
echo "battery_test: 1 passed, 0 failed"
