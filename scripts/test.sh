#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds, runs every test (the unit tests, the tool
# run for real, the programs under Xvfb and Wine when built), then the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for FUZZ_SECONDS (60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh

jobs=$(nproc)
echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALMORA_SANITIZE=ON -DCALMORA_BENCH=OFF \
  -DCALMORA_WINDOWS=OFF -DCALMORA_LINUX_PLAYER=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target calmora_tests calmora
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L unit --timeout 900

# ---- fuzzing stage (fuzz/, scripts/fuzz.sh) ----
echo "== fuzzing every reader for ${FUZZ_SECONDS:-60} s each under AddressSanitizer and UndefinedBehaviorSanitizer"
FUZZ_SECONDS=${FUZZ_SECONDS:-60} scripts/fuzz.sh
# ---- end of the fuzzing stage ----
echo "== all tests passed"
