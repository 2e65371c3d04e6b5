#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz, clang, AddressSanitizer + UndefinedBehaviorSanitizer),
# writes their seed corpora from code and runs every target for FUZZ_SECONDS (default 60), two at a
# time. Any crash, leak, sanitizer report or failed check fails the run; the input that caused it
# is kept in build-fuzz/artifacts/. FUZZ_TARGETS picks targets (default: all), FUZZ_PARALLEL the
# number run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-2}
targets=(${FUZZ_TARGETS:-package project show mask ini scene_ini zip_scene wav switches})
out=build-fuzz

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALMORA_FUZZ=ON \
  -DCALMORA_TESTS=OFF -DCALMORA_BENCH=OFF -DCALMORA_WINDOWS=OFF -DCALMORA_LINUX_PLAYER=OFF \
  -Wno-dev --no-warn-unused-cli >/dev/null
cmake --build "$out" -j"$(nproc)" --target fuzzers
rm -rf "$out/seeds"
"$out/fuzz/calmora_fuzz_seeds" "$out/seeds"
mkdir -p "$out/artifacts" "$out/logs"

# Longest input per target: room to grow past the seeds where inputs are small texts.
max_len() {
  case "$1" in
    ini|scene_ini|wav|switches) echo 4096 ;;
    mask) echo 20000 ;;
    *) echo 0 ;;  # 0: libFuzzer's default, the largest seed
  esac
}

run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t"
  # Leak checks stay on; a slow input (10 s) or 2 GB of memory counts as a finding too.
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
    -artifact_prefix="$out/artifacts/$t-" -print_final_stats=1 "$out/corpus/$t" "$out/seeds/$t" \
    >"$out/logs/$t.log" 2>&1
}

summary() {
  local t=$1 log="$out/logs/$1.log"
  local runs cov ft corp
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
  cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]*' | awk '{print $2}')
  ft=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'ft: [0-9]*' | awk '{print $2}')
  corp=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'corp: [0-9]*/[0-9a-zA-Z]*' | awk '{print $2}')
  printf '  %-10s %10s runs in %ss  (%s/s)  cov %s  ft %s  corpus %s\n' "$t" "${runs:-?}" "$seconds" \
    "$(( ${runs:-0} / seconds ))" "${cov:-?}" "${ft:-?}" "${corp:-?}"
}

failed=()
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
  batch=("${targets[@]:i:parallel}")
  echo "fuzz: ${batch[*]} for ${seconds}s"
  pids=()
  for t in "${batch[@]}"; do
    run_one "$t" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    t=${batch[$k]}
    if wait "${pids[$k]}"; then
      summary "$t"
    else
      failed+=("$t")
      echo "fuzz: $t FAILED; the end of $out/logs/$t.log:" >&2
      tail -40 "$out/logs/$t.log" >&2
    fi
  done
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (inputs in $out/artifacts/)" >&2
  exit 1
fi
echo "fuzz: every target ran clean"
