#!/usr/bin/env bash
# The studio's WebAssembly engine draws the same frames as `calmora render`, byte for byte, for
# the same scene, seed and fake clock: the demo scene (reflection, jitter), the demo with snow,
# the same with rain, and the demo packed onto the Linux player (read from the package). So does
# the module built with SIMD, which the benchmark page times.
# Usage: wasm_frames_test.sh CALMORA STUDIO_DIR DEMO_DIR WORK
set -euo pipefail
calmora=$1 studio=$2 demo=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"

# The demo with rain instead of snow, made from a copy of the demo's folder.
mkdir "$work/rain"
cp "$demo"/*.jpg "$demo"/*.png "$demo"/*.wav "$work/rain/"
sed 's/^Kind=1$/Kind=2/; s/^Count=450$/Count=300/; s/^DropLength=0$/DropLength=12/' "$demo/snow.ini" > "$work/rain/rain.ini"
"$calmora" pack "$work/rain/rain.ini" -o "$work/Rain.qvp"

scenes=("$demo/Demo.qvp" "$demo/Snow.qvp" "$work/Rain.qvp")
if [ -f "$demo/calmora-demo" ]; then scenes+=("$demo/calmora-demo"); fi

failed=0
frames=6
for scene in "${scenes[@]}"; do
  for seed in 1 7; do
    name=$(basename "$scene")-$seed
    "$calmora" render "$scene" -o "$work/$name" --frames $frames --seed $seed
    for k in $(seq 1 $frames); do
      /usr/bin/convert "$(printf '%s/%s/frame-%04d.png' "$work" "$name" "$k")" -depth 8 rgb:-
    done > "$work/$name.native.rgb"
    for module in calmora-studio calmora-studio-simd; do
      [ -f "$studio/$module.wasm" ] || { echo "FAIL: $studio/$module.wasm is missing"; failed=1; continue; }
      node "$here/wasm_frames.js" "$studio" "$scene" "$work/$name.$module.rgb" --frames $frames --seed $seed --module $module
      if cmp -s "$work/$name.native.rgb" "$work/$name.$module.rgb"; then
        echo "ok: $name ($module)"
      else
        echo "FAIL: $name: the frames of $module differ from calmora render's"
        cmp "$work/$name.native.rgb" "$work/$name.$module.rgb" | head -1 || true
        failed=1
      fi
    done
  done
done
# A different seed must give different frames where the scene has weather, or the test proves little.
if cmp -s "$work/Snow.qvp-1.calmora-studio.rgb" "$work/Snow.qvp-7.calmora-studio.rgb"; then
  echo "FAIL: the seed does not reach the WebAssembly engine"
  failed=1
fi
exit $failed
