#!/usr/bin/env bash
# What a running show costs: the full-screen show of the demo scene at 1920x1080 under Xvfb for
# 20 seconds, CPU time of the player and of the X server together (from /proc), per frame.
# Target: at most 1.5 ms per frame at the paced ~31 frames per second.
# With --two-monitors: the same show under Xephyr (RandR off, Xinerama on) inside an Xvfb, once
# with one 1920x1080 head and once with two side by side (Monitors=1: each its own fitted scene),
# counting the player, Xephyr and the Xvfb it draws into; the two-monitor frame should cost at
# most 2.2 times the one-monitor frame.
# Usage: scripts/bench-player.sh [BUILD_DIR] [--two-monitors]   (default build/, built by
# scripts/test.sh or demo.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
two=""
for arg in "$@"; do
  case $arg in
    --two-monitors) two=1 ;;
    *) build=$arg ;;
  esac
done
demo="$build/demo/calmora-demo.scr"
[ -x "$demo" ] || { echo "no $demo: build first (cmake --build build)"; exit 1; }
for tool in Xvfb xdotool ${two:+Xephyr}; do command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }; done
seconds=${BENCH_SECONDS:-20}

work=$(mktemp -d /tmp/calmora-bench-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"; chmod 700 "$XDG_RUNTIME_DIR"

cpu_ms() {  # utime + stime of processes, in milliseconds
  local ticks=0 pid
  for pid in "$@"; do ticks=$(( ticks + $(awk '{print $14 + $15}' "/proc/$pid/stat") )); done
  echo $(( ticks * 1000 / $(getconf CLK_TCK) ))
}

start_server() {  # start_server PROGRAM ARGS...: an X server of its own; its pid in SERVER, DISPLAY set
  rm -f "$work/display"
  "$@" -displayfd 9 -nolisten tcp 9>"$work/display" >>"$work/server.log" 2>&1 &
  SERVER=$!; pids+=($SERVER)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "the X server did not start: $(cat "$work/server.log")"; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
}

# Runs the show for the measured seconds; prints "FRAMES PLAYER_MS SERVERS_MS SECONDS FPS".
# Usage: measure SERVER_PID...
measure() {
  "$demo" --fullscreen --no-sound -fps 2>"$work/player.log" &
  local player=$!; pids+=($player)
  sleep 3   # start-up: extraction, fitting, the first frames
  local p0 x0 t0 p1 x1 t1
  p0=$(cpu_ms $player); x0=$(cpu_ms "$@"); t0=$(date +%s%N)
  sleep "$seconds"
  p1=$(cpu_ms $player); x1=$(cpu_ms "$@"); t1=$(date +%s%N)
  kill -TERM $player; wait $player || true
  local summary fps
  summary=$(grep -o '[0-9]* frames in [0-9.]* s ([0-9.]* fps)' "$work/player.log" || true)
  fps=$(echo "$summary" | sed -n 's/.*(\([0-9.]*\) fps)/\1/p')
  [ -n "$fps" ] || { echo "no frame count from the player: $(cat "$work/player.log")" >&2; exit 1; }
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v ns=$((t1 - t0)) -v fps="$fps" \
    'BEGIN { s = ns / 1e9; printf "%d %d %d %.3f %.1f\n", fps * s, p, x, s, fps }'
}

if [ -n "$two" ]; then
  start_server Xvfb -screen 0 3840x1080x24
  outer=$SERVER
  outer_display=$DISPLAY
  heads=(-screen 1920x1080+0+0)
  declare -A perframe
  for n in 1 2; do
    [ "$n" = 2 ] && heads+=(-screen 1920x1080+1920+0)
    export DISPLAY=$outer_display
    start_server Xephyr -ac -extension RANDR +xinerama "${heads[@]}"
    inner=$SERVER
    sleep 1
    read -r frames p x s fps < <(measure "$inner" "$outer")
    perframe[$n]=$(awk -v f="$frames" -v p="$p" -v x="$x" 'BEGIN { printf "%.3f", (p + x) / f }')
    awk -v n="$n" -v f="$frames" -v p="$p" -v x="$x" -v s="$s" -v fps="$fps" 'BEGIN {
      printf "%d x 1920x1080 under Xephyr, %.1f s: %.1f fps, %d frames\n", n, s, fps, f
      printf "  CPU per frame: player %.3f ms + Xephyr and Xvfb %.3f ms = %.3f ms\n", p / f, x / f, (p + x) / f
    }'
    kill -TERM "$inner"; wait "$inner" 2>/dev/null || true
  done
  awk -v one="${perframe[1]}" -v two="${perframe[2]}" \
    'BEGIN { printf "two monitors / one monitor, CPU per frame: %.2f (target <= 2.2)\n", two / one }'
  exit 0
fi

Xvfb -displayfd 9 -nolisten tcp -screen 0 1920x1080x24 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xserver=$!; pids+=($xserver)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

"$demo" --fullscreen --no-sound -fps 2>"$work/player.log" &
player=$!; pids+=($player)
sleep 3   # start-up: extraction, fitting to 1920x1080, the first frames
p0=$(cpu_ms $player); x0=$(cpu_ms $xserver); t0=$(date +%s%N)
sleep "$seconds"
p1=$(cpu_ms $player); x1=$(cpu_ms $xserver); t1=$(date +%s%N)
kill -TERM $player; wait $player || true
summary=$(grep -o '[0-9]* frames in [0-9.]* s ([0-9.]* fps)' "$work/player.log" || true)
fps=$(echo "$summary" | sed -n 's/.*(\([0-9.]*\) fps)/\1/p')
[ -n "$fps" ] || { echo "no frame count from the player: $(cat "$work/player.log")"; exit 1; }
awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v ns=$((t1 - t0)) -v fps="$fps" 'BEGIN {
  s = ns / 1e9; frames = fps * s
  printf "1920x1080 full screen, %.1f s: %.1f fps, %d frames\n", s, fps, frames
  printf "CPU per frame: player %.3f ms + X server %.3f ms = %.3f ms (target <= 1.5 ms)\n", p / frames, x / frames, (p + x) / frames
  printf "CPU load: %.1f %% of one core\n", 100 * (p + x) / 1000 / s
}'
