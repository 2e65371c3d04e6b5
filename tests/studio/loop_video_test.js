// The studio's "Download loop video" in headless Chromium: the page from `calmora studio` opens
// each scene given and downloads its loop at FPS frames a second within MAX seconds, fitted to SIZE
// (WxH), as WebM and,
// where the browser says it can encode H.264, as MP4 (WORK/NAME-loop.webm, .mp4); a Cancel half way
// leaves no download. The loop's length the page says goes to WORK/NAME-loop.txt.
// Usage: node loop_video_test.js PLAYWRIGHT_DIR URL WORK FPS MAX SIZE SCENE...
'use strict';
const fs = require('fs');
const path = require('path');
const { waitMs, check, withChromium, watchPage, openStudio } = require('./harness.js');

const [playwrightDir, url, work, fps, max, size, ...scenes] = process.argv.slice(2);


async function main(browser) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const { errors } = watchPage(page);
  await openStudio(page, url);
  const status = () => page.locator('#status').textContent();
  await page.fill('#video-fps', fps);
  await page.fill('#video-max', max);
  await page.fill('#video-size', size);
  const mp4 = await page.evaluate(async () => (await import('./page/loopvideo.js')).canEncode('mp4'));
  console.log('the browser ' + (mp4 ? 'can' : 'cannot') + ' encode H.264');

  for (const scene of scenes) {
    const name = path.basename(scene).replace(/\.[^.]*$/, '');
    await page.setInputFiles('#open', scene);
    await page.waitForSelector('body[data-scene="' + path.basename(scene) + '"]', { timeout: waitMs });
    for (const kind of mp4 ? ['webm', 'mp4'] : ['webm']) {
      await page.selectOption('#video-format', kind);
      // Encoding takes as long as the machine needs: the wait is for the whole loop.
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 5 * waitMs }), page.click('#export-video')]);
      const file = path.join(work, name + '-loop.' + kind);
      await download.saveAs(file);
      const said = await status();
      fs.writeFileSync(path.join(work, name + '-loop.txt'), said);
      check(said.includes('seamless loop of'), name + ' ' + kind + ': ' + said);
    }
  }

  // Cancel half way: no download, and the page says so. A long loop (the scene's own size, 30
  // frames a second), so that it cannot end before the click.
  let downloads = 0;
  page.on('download', () => { downloads += 1; });
  await page.selectOption('#video-format', 'webm');
  await page.fill('#video-fps', '30');
  await page.fill('#video-max', '60');
  await page.fill('#video-size', '');
  await page.click('#export-video');
  await page.waitForFunction(() => { const p = document.getElementById('video-progress'); return !p.hidden && p.value >= 2; },
    null, { timeout: waitMs });
  await page.click('#video-cancel');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('cancelled'), null, { timeout: waitMs });
  await page.waitForTimeout(500);
  check(downloads === 0 && await page.locator('#video-progress').isHidden(), 'Cancel stops the loop video with no download');
  check(errors.length === 0, 'no script or console errors and no missing file: ' + errors.join('; '));
}

withChromium(playwrightDir, main);
