#!/usr/bin/env bash
# Remakes docs/studio.png, the README's picture of the studio: headless Chromium at 1280 x 760
# with the demo scene open (its lake moving, the mask shown over it) and the wave panel beside.
# Usage: studio-shot.sh BUILD_DIR [OUT_PNG]
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$here/../docs/studio.png}
WORK=$(mktemp -d /tmp/calmora-shot-XXXXXX)
PIDS=()
fail() { echo "studio-shot: $*" >&2; exit 1; }
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
. "$here/../tests/support/display.sh"
. "$here/../tests/support/studio.sh"

playwright=$build/studio-test
need_playwright "$playwright"
start_studio "$build/calmora"
node - "$here/../tests/studio/harness.js" "$playwright" "$STUDIO_URL" "$build/demo/Demo.qvp" "$out" <<'JS'
const [harness, playwright, url, scene, out] = process.argv.slice(2);
const { launch } = require(harness);
(async () => {
  const browser = await launch(playwright);
  const page = await browser.newPage({ viewport: { width: 1280, height: 760 } });
  await page.goto(url + '?steps=off');
  await page.waitForSelector('body[data-ready="1"]', { timeout: 60000 });
  await page.setInputFiles('#open', scene);
  await page.waitForSelector('body[data-scene]', { timeout: 60000 });
  await page.keyboard.press('2');
  await page.dispatchEvent('input[name=region][value="2"]', 'change');
  // The mask faint enough to see the water through it.
  await page.$eval('#opacity', (slider) => { slider.value = '25'; slider.dispatchEvent(new Event('input')); });
  await page.waitForTimeout(1500);  // the waves under way
  await page.screenshot({ path: out });
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
JS
echo "studio-shot: wrote $out"
