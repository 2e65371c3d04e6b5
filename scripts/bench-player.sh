#!/usr/bin/env bash
# What a running show costs: the full-screen show of the demo scene at 1920x1080 under Xvfb for
# 20 seconds, CPU time of the player and of the X server together (from /proc), per frame.
# Target: at most 1.5 ms per frame at the paced ~31 frames per second.
# Usage: scripts/bench-player.sh [BUILD_DIR]   (default build/, built by scripts/test.sh or demo.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
demo="$build/demo/calmora-demo.scr"
[ -x "$demo" ] || { echo "no $demo: build first (cmake --build build)"; exit 1; }
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }; done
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

Xvfb -displayfd 9 -nolisten tcp -screen 0 1920x1080x24 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xserver=$!; pids+=($xserver)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

cpu_ms() {  # utime + stime of a process, in milliseconds
  local ticks; ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
  echo $(( ticks * 1000 / $(getconf CLK_TCK) ))
}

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
