#!/usr/bin/env bash
# What the Wayland wallpaper costs: the demo scene as the wallpaper of a headless sway (software
# rendering) at 1920x1080 for 20 seconds, the player's own CPU per frame beside the X11 player's own
# (the full-screen show under Xvfb, in the same run), sway's CPU apart (its compositing is not
# ours); two 1920x1080 outputs against one; and the wallpaper covered by a full-screen window
# against it running, and stilled on battery (UPower a mock on a private system bus) against it
# running, in CPU per second. Targets: the wallpaper's frame at most 1.25 times the X11 player's,
# two outputs at most 2.2 times one, covered or on battery at most 0.1 times running.
# Runs as root (sway then runs as an unprivileged user, as the tests do) or as a user.
# Usage: scripts/bench-wayland.sh [BUILD_DIR]   (default build/)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
demo="$build/demo/calmora-demo"
[ -x "$demo" ] || { echo "no $demo: build first (cmake --build build)"; exit 1; }
PLAYER=$build/calmora-player CALMORA=$build/calmora HELPER=
. "$root/tests/wayland/common.sh"
need foot Xvfb dbus-daemon gdbus
seconds=${BENCH_SECONDS:-20}
cp "$demo" "$HOME_DIR/demo"
own "$HOME_DIR/demo"

cpu_ms() {  # utime + stime of processes, in milliseconds
  local ticks=0 pid
  for pid in "$@"; do ticks=$(( ticks + $(awk '{print $14 + $15}' "/proc/$pid/stat") )); done
  echo $(( ticks * 1000 / $(getconf CLK_TCK) ))
}
# Measures PID (and the compositor or server COMPOSITOR) for the measured seconds; prints
# "PLAYER_MS COMPOSITOR_MS SECONDS". LINES_BEFORE and LINES_AFTER count LOG's lines at the start
# and the end.
measure() {  # measure PID COMPOSITOR LOG
  sleep 4  # start-up: extraction, fitting, the first frames
  local p0 c0 t0 p1 c1 t1
  LINES_BEFORE=$(grep -c '' "$3" || true)
  p0=$(cpu_ms "$1"); c0=$(cpu_ms "$2"); t0=$(date +%s%N)
  sleep "$seconds"
  p1=$(cpu_ms "$1"); c1=$(cpu_ms "$2"); t1=$(date +%s%N)
  LINES_AFTER=$(grep -c '' "$3" || true)
  MEASURED=$(awk -v p=$((p1 - p0)) -v c=$((c1 - c0)) -v ns=$((t1 - t0)) 'BEGIN { printf "%d %d %.3f\n", p, c, ns / 1e9 }')
}

echo "== the X11 player: the full-screen show at 1920x1080 under Xvfb"
Xvfb -displayfd 9 -nolisten tcp -screen 0 1920x1080x24 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!; PIDS+=($XVFB)
wait_for test -s "$WORK/display" || fail "Xvfb did not start"
mkdir -p "$WORK/x11run"; chmod 700 "$WORK/x11run"
DISPLAY=":$(head -1 "$WORK/display")" XDG_RUNTIME_DIR="$WORK/x11run" XDG_CONFIG_HOME="$WORK/x11config" SDL_AUDIODRIVER=dummy \
  "$demo" --fullscreen --no-sound -fps 2>"$WORK/x11.log" &
X11=$!; PIDS+=($X11)
measure $X11 $XVFB "$WORK/x11.log"
read -r p c s <<<"$MEASURED"
kill -TERM $X11; wait $X11 || true
fps=$(grep -o '([0-9.]* fps)' "$WORK/x11.log" | tail -1 | tr -d '(a-z )')
x11_frame=$(awk -v p="$p" -v s="$s" -v f="$fps" 'BEGIN { printf "%.3f", p / (f * s) }')
echo "X11: $fps fps; player $x11_frame ms per frame; Xvfb $(awk -v c="$c" -v s="$s" -v f="$fps" 'BEGIN { printf "%.3f", c / (f * s) }') ms per frame"

# The wallpaper for the measured seconds; sets RUN_RESULT to "FRAMES PLAYER_MS SWAY_MS SECONDS",
# FRAMES being the sum of its outputs' per-second reports meanwhile.
wallpaper_run() {
  start_as "$HOME_DIR/demo" --wallpaper -fps >"$WORK/wallpaper.log" 2>&1
  local pid=$STARTED frames
  measure "$pid" "$SWAY" "$WORK/wallpaper.log"
  frames=$(sed -n "$((LINES_BEFORE + 1)),${LINES_AFTER}p" "$WORK/wallpaper.log" | sed -n 's/.*: \([0-9.]*\) fps$/\1/p' \
    | awk '{ t += $1 } END { printf "%d", t }')
  kill -TERM "$pid"; wait "$pid" || true
  RUN_RESULT="$frames $MEASURED"
}

echo "== the wallpaper on one 1920x1080 output of a headless sway"
start_sway
as swaymsg output HEADLESS-1 mode 1920x1080 >/dev/null
wallpaper_run; read -r f1 p1 c1 s1 <<<"$RUN_RESULT"
one=$(awk -v p="$p1" -v f="$f1" 'BEGIN { printf "%.3f", p / f }')
echo "one output: $f1 frames in $s1 s; player $one ms per frame ($(awk -v a="$one" -v b="$x11_frame" 'BEGIN { printf "%.2f", a / b }') x the X11 player's); sway $(awk -v c="$c1" -v f="$f1" 'BEGIN { printf "%.3f", c / f }') ms per frame"

echo "== covered by a full-screen window"
start_as foot sleep 600 >"$WORK/foot.log" 2>&1
FOOT=$STARTED
foot_up() { as swaymsg -t get_tree | grep -q '"app_id": "foot"'; }
wait_for foot_up || fail "foot did not open"
as swaymsg '[app_id="foot"] fullscreen enable' >/dev/null
wallpaper_run; read -r fc pc cc sc <<<"$RUN_RESULT"
echo "covered: $fc frames; player $(awk -v p="$pc" -v s="$sc" 'BEGIN { printf "%.1f", p / s }') ms CPU per second against $(awk -v p="$p1" -v s="$s1" 'BEGIN { printf "%.1f", p / s }') running ($(awk -v a="$pc" -v b="$p1" -v sa="$sc" -v sb="$s1" 'BEGIN { printf "%.3f", (a / sa) / (b / sb) }') x); sway $(awk -v c="$cc" -v s="$sc" 'BEGIN { printf "%.1f", c / s }') ms per second"
as swaymsg '[app_id="foot"] kill' >/dev/null
wait_for dead "$FOOT" || true

echo "== on battery (a still frame)"
cp "$root/tests/wayland/upower_mock.py" "$HOME_DIR/"
own "$HOME_DIR/upower_mock.py"
start_as /usr/bin/python3 "$HOME_DIR/upower_mock.py" "$HOME_DIR/bus" 2>"$WORK/upower.log"
wait_for test -s "$HOME_DIR/bus" || fail "no private system bus with UPower: $(tail -5 "$WORK/upower.log")"
BUS=$(cat "$HOME_DIR/bus")
as gdbus call --address "$BUS" --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
  --method org.freedesktop.DBus.Properties.Set org.freedesktop.UPower OnBattery "<true>" >/dev/null || fail "OnBattery cannot be set"
USER_ENV+=(DBUS_SYSTEM_BUS_ADDRESS="$BUS")
wallpaper_run; read -r fb pb cb sb <<<"$RUN_RESULT"
echo "battery: $fb frames; player $(awk -v p="$pb" -v s="$sb" 'BEGIN { printf "%.1f", p / s }') ms CPU per second against $(awk -v p="$p1" -v s="$s1" 'BEGIN { printf "%.1f", p / s }') running ($(awk -v a="$pb" -v b="$p1" -v sa="$sb" -v sb="$s1" 'BEGIN { printf "%.3f", (a / sa) / (b / sb) }') x); sway $(awk -v c="$cb" -v s="$sb" 'BEGIN { printf "%.1f", c / s }') ms per second"
unset 'USER_ENV[${#USER_ENV[@]}-1]'

echo "== two 1920x1080 outputs"
add_output 1920x1080
as swaymsg output HEADLESS-2 position 1920 0 >/dev/null
wallpaper_run; read -r f2 p2 c2 s2 <<<"$RUN_RESULT"
two=$(awk -v p="$p2" -v s="$s2" 'BEGIN { printf "%.3f", p / s }')
per_one=$(awk -v p="$p1" -v s="$s1" 'BEGIN { printf "%.3f", p / s }')
echo "two outputs: $f2 frames in $s2 s (both outputs); player $(awk -v p="$p2" -v s="$s2" 'BEGIN { printf "%.1f", p / s }') ms CPU per second against $(awk -v p="$p1" -v s="$s1" 'BEGIN { printf "%.1f", p / s }') for one ($(awk -v a="$two" -v b="$per_one" 'BEGIN { printf "%.2f", a / b }') x), $(awk -v p="$p2" -v f="$f2" 'BEGIN { printf "%.3f", p / f }') ms per output's frame against $one for one; sway $(awk -v c="$c2" -v s="$s2" 'BEGIN { printf "%.1f", c / s }') ms per second against $(awk -v c="$c1" -v s="$s1" 'BEGIN { printf "%.1f", c / s }') for one"
