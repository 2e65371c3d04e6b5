// The web wallpaper in headless Chromium, opened from file:// with no server: it fills the window
// in device pixels and follows a resize, moves inside the water only, stops drawing while hidden,
// keeps its proportions when asked, and fetches nothing. Writes for the shell to check:
// WORK/shot-1.png, WORK/shot-2.png (a second apart, 480 x 270) and, with the clock pinned
// (?seed=3&step-ms=40), WORK/pinned.rgb (the canvas read back as 8-bit RGB) and WORK/pinned.txt
// (its frame number). Given the studio's address and a scene, the studio opens the scene and
// downloads its web wallpaper into WORK/studio-wallpaper.zip.
// Usage: node wallpaper_test.js PLAYWRIGHT_DIR PAGE WORK [STUDIO_URL SCENE]
'use strict';
const fs = require('fs');
const path = require('path');
const { waitMs, check, withChromium } = require('./harness.js');
const { pathToFileURL } = require('url');

const [playwrightDir, pagePath, work, studioUrl, scene] = process.argv.slice(2);
const url = pathToFileURL(path.resolve(pagePath)).href;

const state = (page) => page.evaluate(() => ({ ...window.calmoraWallpaper }));

async function open(browser, query, viewport, deviceScaleFactor = 1) {
  const page = await browser.newPage({ viewport, deviceScaleFactor });
  const requests = [];
  const errors = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url + query);
  await page.waitForFunction(() => window.calmoraWallpaper && window.calmoraWallpaper.ready && window.calmoraWallpaper.frames > 1,
    null, { timeout: waitMs });
  return { page, requests, errors };
}

async function main(browser) {
  // The real clock: two screenshots a second apart.
  const { page, requests, errors } = await open(browser, '', { width: 480, height: 270 });
  const s = await state(page);
  check(s.width === 480 && s.height === 270, 'the scene fills the window: ' + s.width + ' x ' + s.height);
  await page.screenshot({ path: path.join(work, 'shot-1.png') });
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(work, 'shot-2.png') });

  // Hidden: the frame counter stops; visible again: it goes on.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(200);
  const hidden = (await state(page)).frames;
  await page.waitForTimeout(1000);
  const later = (await state(page)).frames;
  check(later === hidden, 'hidden, the page draws nothing: frame ' + hidden + ', a second later ' + later);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => window.calmoraWallpaper.frames > n, later, { timeout: waitMs });
  check(true, 'visible again, it draws again');

  // A resize: the show starts again at the new size.
  await page.setViewportSize({ width: 320, height: 200 });
  await page.waitForFunction(() => window.calmoraWallpaper.width === 320 && window.calmoraWallpaper.height === 200,
    null, { timeout: waitMs });
  check(true, 'after a resize the scene fills 320 x 200');
  check(requests.length === 1 && requests[0].startsWith('file:'), 'nothing fetched but the page: ' + requests.join(' '));
  check(errors.length === 0, 'no script errors: ' + errors.join('; '));
  await page.close();

  // Device pixels, and the picture's proportions kept within them.
  const sharp = await open(browser, '?proportional=1', { width: 240, height: 180 }, 2);
  const p = await state(sharp.page);
  const canvas = await sharp.page.evaluate(() => [document.getElementById('scene-canvas').width, document.getElementById('scene-canvas').height]);
  check(canvas[0] === 480 && canvas[1] === 360, 'the canvas has the window\'s device pixels: ' + canvas);
  check(p.width === 480 && p.height === 270, 'proportional: the scene keeps 16:9 within them: ' + p.width + ' x ' + p.height);
  const bars = await sharp.page.evaluate(() => {
    const c = document.getElementById('scene-canvas').getContext('2d');
    return [Array.from(c.getImageData(240, 10, 1, 1).data), Array.from(c.getImageData(240, 180, 1, 1).data)];
  });
  check(bars[0].slice(0, 3).every((v) => v === 0) && bars[1].slice(0, 3).some((v) => v > 0),
    'black bars above and below, the scene between: ' + JSON.stringify(bars));
  await sharp.page.close();

  // The pinned clock: the canvas read back with the number of the frame it shows, some frames in,
  // since each frame after the first puts only the rows it changed.
  const pinned = await open(browser, '?seed=3&step-ms=40', { width: 480, height: 270 });
  await pinned.page.waitForFunction(() => window.calmoraWallpaper.frames >= 20, null, { timeout: waitMs });
  const shown = await pinned.page.evaluate(() => {
    const canvas = document.getElementById('scene-canvas');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const frame = window.calmoraWallpaper.frames;
    let rgb = '';
    for (let i = 0; i < rgba.length; i += 4) rgb += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { frame, rgb: btoa(rgb) };
  });
  fs.writeFileSync(path.join(work, 'pinned.rgb'), Buffer.from(shown.rgb, 'base64'));
  fs.writeFileSync(path.join(work, 'pinned.txt'), String(shown.frame));
  check(shown.frame > 0, 'the pinned page read back at frame ' + shown.frame);
  await pinned.page.close();

  if (studioUrl) {
    const studio = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    await studio.goto(studioUrl);
    await studio.waitForSelector('body[data-ready="1"]', { timeout: waitMs });
    await studio.setInputFiles('#open', scene);
    await studio.waitForSelector('body[data-scene="' + path.basename(scene) + '"]', { timeout: waitMs });
    const [download] = await Promise.all([studio.waitForEvent('download', { timeout: waitMs }), studio.click('#export-web')]);
    await download.saveAs(path.join(work, 'studio-wallpaper.zip'));
    check(true, 'the studio downloaded ' + download.suggestedFilename() + ': ' + await studio.locator('#status').textContent());
  }
}

withChromium(playwrightDir, main);
