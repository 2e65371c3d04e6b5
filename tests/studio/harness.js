// What the studio's browser tests share: Debian's chromium launched headless through the
// playwright-core the test installed, checks counted as they are said, waits sized for a busy
// machine (CALMORA_TEST_WAIT seconds, 60 unless set), and the summary line with the exit code.
'use strict';
const path = require('path');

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

// Root in a container: no sandbox. The network is closed: nothing to fetch or update.
// Playwright gives every launch a fresh profile folder of its own.
function launch(playwrightDir) {
  const { chromium } = require(path.resolve(playwrightDir, 'node_modules/playwright-core'));
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
  });
}

// What a page of ours must never show: a script error, an error on the console, a file it asks for
// missing (an icon's 404). Returns the list it fills, and every address the page fetched.
function watchPage(page) {
  const errors = [];
  const fetched = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  page.on('response', (r) => {
    fetched.push(r.url());
    if (r.status() >= 400) errors.push(r.status() + ' ' + r.url());
  });
  return { errors, fetched };
}

// The studio at `url`, ready for the mouse (its module loaded).
async function openStudio(page, url) {
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: waitMs });
}

// Runs the test's main and exits 0 when every check held.
function run(name, main) {
  main().then(() => {
    console.log(`${name}: ${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
    process.exit(failures === 0 ? 0 : 1);
  }, (e) => {
    console.error('FAIL: ' + (e && e.stack ? e.stack : e));
    process.exit(1);
  });
}

// Runs `test(browser)` in a fresh headless chromium and exits 1 when it threw or a check failed.
async function withChromium(playwrightDir, test) {
  try {
    const browser = await launch(playwrightDir);
    try {
      await test(browser);
    } finally {
      await browser.close();
    }
  } catch (e) {
    check(false, String(e && e.stack ? e.stack : e));
  }
  if (failures > 0) {
    console.log(failures + ' failure(s)');
    process.exit(1);
  }
}

module.exports = { waitMs, check, until, launch, run, withChromium, watchPage, openStudio };
