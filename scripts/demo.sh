#!/usr/bin/env bash
# The demo: builds everything, generates and packs the demo scene, and shows it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
echo "== the packed demo scene"
build/calmora info build/demo/Demo.qvp
out="$root/build/demo-frames"
rm -rf "$out"
build/calmora render build/demo/Demo.qvp -o "$out/lake" --frames 90 --gif "$out/lake.gif"
build/calmora render build/demo/Snow.qvp -o "$out/snow" --frames 90 --gif "$out/snow.gif"
echo "== rendered 90 frames of each demo scene:"
echo "   $out/lake/frame-0001.png ... and $out/lake.gif"
echo "   $out/snow/frame-0001.png ... and $out/snow.gif"
if [ -n "${DISPLAY:-}" ] && [ -x build/demo/calmora-demo ]; then
  echo "== the demo scene in a window (close it to end)"
  build/demo/calmora-demo
fi
