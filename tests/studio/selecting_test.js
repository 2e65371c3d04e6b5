// The selection helpers on the page: "Find water" on the demo (region 3 over the lake, one undo
// takes it back), "Grow" by a distance typed into its box and pressed from the keyboard, the brush
// with Shift held keeping to the shore of WORK/shore.png where without it it paints over, and
// "nothing found" on WORK/sky.jpg with the mask left as it was.
// Usage: node selecting_test.js PLAYWRIGHT_DIR URL DEMO_DIR WORK
'use strict';
const path = require('path');

const { waitMs, check, withChromium, watchPage, openStudio } = require('./harness.js');

const [playwrightDir, url, demo, work] = process.argv.slice(2);

withChromium(playwrightDir, async (browser) => {
  {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    const { errors } = watchPage(page);
    await openStudio(page, url);
    const status = () => page.locator('#status').textContent();
    const maskAt = (x, y) => page.evaluate(([x, y]) =>
      Array.from(document.getElementById('overlay').getContext('2d').getImageData(x, y, 1, 1).data), [x, y]);
    const isRegion = (pixel, r, g, b) => pixel[3] === 255 && pixel[0] === r && pixel[1] === g && pixel[2] === b;

    await page.setInputFiles('#open', path.join(demo, 'Demo.qvp'));
    await page.waitForSelector('body[data-scene="Demo.qvp"]', { timeout: waitMs });
    check(isRegion(await maskAt(400, 380), 255, 0, 255), 'the demo\'s lake is region 2 (magenta)');

    // Find water as region 3 (key 3), then one undo.
    await page.keyboard.press('3');
    await page.click('#find-water');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Find water'), null, { timeout: waitMs });
    check((await status()).includes('proposed as region 3'), 'Find water says what it proposed: ' + await status());
    check(isRegion(await maskAt(400, 380), 255, 0, 0), 'the lake is region 3 (red)');
    check((await maskAt(400, 100))[3] === 0, 'the sky stays land');
    await page.keyboard.press('Control+z');
    check(isRegion(await maskAt(400, 380), 255, 0, 255), 'one undo gives the lake back to region 2');

    // Grow region 2 by 16 pixels from the keyboard: the land just above the far shore's calm
    // strip (region 1, rows 252 to 263) is within 16 of region 2 at row 250.
    await page.keyboard.press('2');
    check((await maskAt(400, 250))[3] === 0, 'row 250 is land before growing');
    await page.focus('#grow-by');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('16');
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === 'grow', 'Tab reaches the Grow button');
    await page.keyboard.press('Enter');
    check(isRegion(await maskAt(400, 250), 255, 0, 255), 'Grow took row 250 into region 2');
    check(isRegion(await maskAt(400, 258), 0, 0, 255), 'Grow left region 1 as it was');
    await page.keyboard.press('Control+z');
    check((await maskAt(400, 250))[3] === 0, 'undo takes the growth back');

    // The brush with Shift held along the shore of water (left) and sand (from column 160): a
    // stroke 60 wide down column 140 covers columns 110 to 170, and keeps to the water.
    await page.setInputFiles('#open', path.join(work, 'shore.png'));
    await page.waitForSelector('body[data-scene="shore.png"]', { timeout: waitMs });
    await page.keyboard.press('e');
    await page.keyboard.press('b');
    check((await status()).includes('hold Shift to keep to the photo\'s edges'), 'choosing the brush says what Shift does: ' + await status());
    await page.keyboard.press('1');
    await page.locator('#size').fill('60');
    const box = await page.locator('#guide').boundingBox();
    const at = (x, y) => [box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200];
    const stroke = async (shift) => {
      if (shift) await page.keyboard.down('Shift');
      await page.mouse.move(...at(140, 40));
      await page.mouse.down();
      await page.mouse.move(...at(140, 160), { steps: 6 });
      await page.mouse.up();
      if (shift) await page.keyboard.up('Shift');
    };
    await stroke(true);
    check(isRegion(await maskAt(115, 100), 0, 0, 255) && isRegion(await maskAt(150, 100), 0, 0, 255),
          'the stroke with Shift painted region 1 on the water on both sides of its centre: ' + await maskAt(150, 100));
    check((await maskAt(165, 100))[3] === 0 && (await maskAt(165, 40))[3] === 0, 'and kept off the sand');
    check(await page.evaluate(() => String(getSelection())) === '', 'Shift and the mouse selected no text of the page');
    await page.keyboard.press('Control+z');
    check((await maskAt(140, 100))[3] === 0, 'one undo takes the stroke back');
    await stroke(false);
    check(isRegion(await maskAt(165, 100), 0, 0, 255), 'without Shift the same stroke paints over the sand');

    // A photo without water: nothing found, nothing changed.
    await page.setInputFiles('#open', path.join(work, 'sky.jpg'));
    await page.waitForSelector('body[data-scene="sky.jpg"]', { timeout: waitMs });
    await page.click('#find-water');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Find water'), null, { timeout: waitMs });
    check((await status()).includes('nothing found'), 'a sky has no water: ' + await status());
    check((await maskAt(160, 150))[3] === 0, 'the mask is unchanged');
    check(errors.length === 0, 'no script or console errors and no missing file: ' + errors.join('; '));
  }
});
