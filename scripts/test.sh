#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds, runs every test (the unit tests, the tool
# run for real, the programs under Xvfb and Wine when built), then the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for FUZZ_SECONDS (60).
# Prints the minutes of each stage and of the whole run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

run_start=$(date +%s)
stage_start=$run_start
stage_name=""
stage_times=()
# stage NAME: ends the stage before (recording its time) and starts the next.
stage() {
  local now; now=$(date +%s)
  if [ -n "$stage_name" ]; then
    stage_times+=("$(printf '%-40s %6.1f min' "$stage_name" "$(awk -v s=$(( now - stage_start )) 'BEGIN { print s / 60 }')")")
  fi
  stage_name=$1
  stage_start=$now
  [ -n "$stage_name" ] && echo "== $stage_name"
  return 0
}
report() {
  local status=$?
  stage ""
  echo "== stage times"
  printf '%s\n' "${stage_times[@]}"
  printf '%-40s %6.1f min\n' "total" "$(awk -v s=$(( $(date +%s) - run_start )) 'BEGIN { print s / 60 }')"
  return $status
}
trap report EXIT

jobs=$(nproc)
stage "install"
scripts/setup.sh

stage "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

stage "tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900

stage "sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALMORA_SANITIZE=ON -DCALMORA_BENCH=OFF \
  -DCALMORA_WINDOWS=OFF -DCALMORA_LINUX_PLAYER=OFF -DCALMORA_STUDIO=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target calmora_tests calmora

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L unit --timeout 900

# ---- fuzzing stage (fuzz/, scripts/fuzz.sh) ----
stage "fuzzing every reader for ${FUZZ_SECONDS:-60} s each (ASan, UBSan)"
FUZZ_SECONDS=${FUZZ_SECONDS:-60} scripts/fuzz.sh
# ---- end of the fuzzing stage ----
stage ""
echo "== all tests passed"
