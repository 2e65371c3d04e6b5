#!/usr/bin/env bash
# The studio's preview speed in headless Chromium: a WIDTHxHEIGHT copy of the demo scene
# (default 2560x1600), animated for SECONDS (default 10); prints one JSON object with the frames
# per second the page drew and the engine's milliseconds a frame (its Step and the RGBA rows),
# then the benchmark page's JSON (Step against a typed-array copy of one frame), then native
# `calmora bench` of the same scene.
# KIND: "lake" (default) makes the whole picture water (region 2, no weather): every row changes
# every frame, the preview's worst case; "demo" keeps the demo's painted lake (regions 1 and 2,
# the lower part of the picture) without weather; "snow" keeps the demo's mask, with snow.
# With STRESS=N in the environment, N CPU-bound workers of stress-ng run beside it.
# Usage: studio-fps.sh BUILD_DIR [WxH] [SECONDS] [KIND]
set -euo pipefail
build=$(cd "$1" && pwd)
size=${2:-2560x1600}
seconds=${3:-10}
kind=${4:-lake}
here=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/calmora-fps-XXXXXX)
PIDS=()
fail() { echo "studio-fps: $*" >&2; exit 1; }
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
. "$here/../tests/support/display.sh"
. "$here/../tests/support/studio.sh"

# The demo scene scaled: the picture smoothly, the mask by nearest pixel so it keeps its colours.
"$build/calmora" demo-scene "$WORK/scene" >/dev/null
/usr/bin/convert "$WORK/scene/lake.jpg" -resize "$size!" -quality 95 "$WORK/scene/lake.jpg"
/usr/bin/convert "$WORK/scene/mask.png" -filter point -resize "$size!" "$WORK/scene/mask.png"
if [ "$kind" = lake ]; then
  /usr/bin/convert -size "$size" xc:'#ff00ff' "$WORK/scene/mask.png"
  "$build/calmora" pack "$WORK/scene/scene.ini" -o "$WORK/Big.qvp"
elif [ "$kind" = demo ]; then
  "$build/calmora" pack "$WORK/scene/scene.ini" -o "$WORK/Big.qvp"
else
  "$build/calmora" pack "$WORK/scene/snow.ini" -o "$WORK/Big.qvp"
fi
if [ -n "${STRESS:-}" ]; then
  command -v stress-ng >/dev/null || fail "STRESS needs stress-ng (apt-get install stress-ng)"
  stress-ng --cpu "$STRESS" --timeout 600 >/dev/null 2>&1 &
  PIDS+=($!)
fi

playwright=$build/studio-test
need_playwright "$playwright"
start_studio "$build/calmora"
node - "$here/../tests/studio/harness.js" "$playwright" "$STUDIO_URL" "$WORK/Big.qvp" "$seconds" <<'JS'
const [harness, playwright, url, scene, seconds] = process.argv.slice(2);
const { launch } = require(harness);
(async () => {
  const browser = await launch(playwright);
  const page = await browser.newPage({ viewport: { width: 1920, height: 1200 } });
  await page.goto(url + '?steps=off');
  await page.waitForSelector('body[data-ready="1"]', { timeout: 60000 });
  await page.setInputFiles('#open', scene);
  await page.waitForSelector('body[data-scene]', { timeout: 60000 });
  await page.waitForTimeout(2000);  // past the first frames
  const result = await page.evaluate(async (ms) => {
    const s = window.studioStats;
    const frames0 = s.frames;
    const t0 = performance.now();
    const steps = [];
    await new Promise((resolve) => {
      const sample = () => { steps.push(s.stepMs); if (performance.now() - t0 < ms) setTimeout(sample, 1000); else resolve(); };
      setTimeout(sample, 1000);
    });
    const t1 = performance.now();
    const w = document.getElementById('preview');
    return { Width: w.width, Height: w.height, Seconds: (t1 - t0) / 1000,
             FramesPerSecond: (s.frames - frames0) * 1000 / (t1 - t0),
             EngineMsPerFrame: steps.reduce((a, b) => a + b, 0) / steps.length };
  }, Number(seconds) * 1000);
  console.log(JSON.stringify(result));
  const bench = await browser.newPage();
  await bench.goto(url + 'bench.html?frames=200');
  await bench.waitForSelector('body[data-ready="1"]', { timeout: 60000 });
  await bench.setInputFiles('#open', scene);
  await bench.waitForSelector('body[data-done="1"]', { timeout: 300000 });
  console.log(JSON.stringify(JSON.parse(await bench.textContent('#result'))));
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
JS
echo "native:"
"$build/calmora" bench "$WORK/Big.qvp" --frames 200 | tr -d '\n '
echo
