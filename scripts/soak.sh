#!/usr/bin/env bash
# The soak run: 200,000 frames of the whole show at 1920x1080 with snow, then with rain, on a fake
# clock that wraps half-way, the sound schedule playing into a recording device. Prints resident
# memory, phase and clip-schedule figures; fails when memory grows by more than 1 MB or a phase or
# a clip goes off. Takes a quarter of an hour or more. Arguments go to calmora_soak
# (--frames N, --weather snow|rain|both, --size WxH, --wrap-frame F).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target calmora_soak
exec build/bench/calmora_soak "$@"
