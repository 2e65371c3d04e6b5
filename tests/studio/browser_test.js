// The studio in headless Chromium: the page loads from `calmora studio`, opens the demo scene
// and animates it on the preview canvas, opens a photo, and keeps the open scene when a file
// fails with a message naming it. Screenshots go to WORK.
// Usage: node browser_test.js PLAYWRIGHT_DIR URL DEMO_DIR WORK
'use strict';
const fs = require('fs');
const path = require('path');

const [playwrightDir, url, demo, work] = process.argv.slice(2);
const { chromium } = require(path.resolve(playwrightDir, 'node_modules/playwright-core'));
const waitMs = 1000 * Number(process.env.CALMORA_TEST_WAIT || 60);

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what);
  if (!ok) failures += 1;
}

// Polls until `probe` gives a truthy value or the wait runs out.
async function until(probe, what) {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('gave up after ' + waitMs / 1000 + ' s waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function main() {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    // Root in a container: no sandbox. The network is closed: nothing to fetch or update.
    // Playwright gives every launch a fresh profile folder of its own.
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(url);
    await page.waitForSelector('body[data-ready="1"]', { timeout: waitMs });
    const status = () => page.locator('#status').textContent();

    await page.setInputFiles('#open', path.join(demo, 'Demo.qvp'));
    await page.waitForSelector('body[data-scene="Demo.qvp"]', { timeout: waitMs });
    check((await status()).includes('800 x 450'), 'the demo scene opened: ' + await status());
    const size = await page.evaluate(() => [document.getElementById('preview').width, document.getElementById('preview').height]);
    check(size[0] === 800 && size[1] === 450, 'the canvas has the scene\'s size: ' + size);

    const canvas = page.locator('#preview');
    const first = await canvas.screenshot();
    const second = await until(async () => {
      const shot = await canvas.screenshot();
      return shot.equals(first) ? null : shot;
    }, 'the preview to move');
    fs.writeFileSync(path.join(work, 'preview-1.png'), first);
    fs.writeFileSync(path.join(work, 'preview-2.png'), second);
    check(true, 'the preview changes between two screenshots');
    await page.screenshot({ path: path.join(work, 'studio.png') });

    // A file that is no scene: a message that names it, and the demo stays open and moving.
    await page.setInputFiles('#open', { name: 'junk.qvp', mimeType: 'application/octet-stream', buffer: Buffer.alloc(4000, 0x5a) });
    await until(async () => (await status()).includes('junk.qvp'), 'the message about junk.qvp');
    check(await page.locator('#status.error').count() === 1, 'the failure is shown as an error: ' + await status());
    check(await page.evaluate(() => document.body.dataset.scene) === 'Demo.qvp', 'the demo scene stays open');

    // A photo: decoded by the module, shown at its size.
    await page.setInputFiles('#open', path.join(demo, 'lake.jpg'));
    await page.waitForSelector('body[data-scene="lake.jpg"]', { timeout: waitMs });
    check((await status()).startsWith('Photo lake.jpg'), 'the photo opened: ' + await status());
    await page.screenshot({ path: path.join(work, 'studio-photo.png') });

    check(errors.length === 0, 'no script errors in the page' + (errors.length ? ': ' + errors.join('; ') : ''));
  } finally {
    await browser.close();
  }
}

main().then(() => {
  console.log(`browser_test: ${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
  process.exit(failures === 0 ? 0 : 1);
}, (e) => {
  console.error('FAIL: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
