// Shared by the tests that drive Debian's headless chromium with playwright-core (installed by
// tests/support/playwright.sh): the launch, the wait every test allows, and counted checks.
'use strict';
const path = require('path');

const waitMs = 1000 * Number(process.env.CALMORA_TEST_WAIT || 60);

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what);
  if (!ok) failures += 1;
}

// Runs `test(browser)` in a fresh headless chromium and exits 1 when it threw or a check failed.
async function withChromium(playwrightDir, test) {
  const { chromium } = require(path.resolve(playwrightDir, 'node_modules/playwright-core'));
  try {
    const browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      // Root in a container: no sandbox. The network is closed: nothing to fetch or update.
      args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run'],
    });
    try {
      await test(browser);
    } finally {
      await browser.close();
    }
  } catch (e) {
    check(false, String(e));
  }
  if (failures > 0) {
    console.log(failures + ' failure(s)');
    process.exit(1);
  }
}

module.exports = { waitMs, check, withChromium };
