// The studio's finishing touches, as a person meets them: see finish_test.sh.
// Usage: node finish_test.js PLAYWRIGHT_DIR URL WORK
'use strict';
const path = require('path');
const fs = require('fs');

const { waitMs, check, until, launch, run, watchPage, openStudio } = require('./harness.js');

const [playwrightDir, url, work] = process.argv.slice(2);

async function main() {
  const browser = await launch(playwrightDir);
  try {
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    const { errors, fetched } = watchPage(page);
    const ready = () => page.waitForSelector('body[data-ready="1"]', { timeout: waitMs });
    const status = () => page.locator('#status').textContent();
    await openStudio(page, url);
    check(fetched.some((u) => u.endsWith('/icon.svg')), 'the page\'s icon is served');
    check(errors.length === 0, 'a clean console on load' + (errors.length ? ': ' + errors.join('; ') : ''));
    check(await page.isVisible('#steps'), 'a first visit shows the three steps');

    // Every control reachable by the keyboard, with a visible focus.
    const reached = new Set();
    const outlines = [];
    for (let i = 0; i < 12; i += 1) {
      await page.keyboard.press('Tab');
      const seen = await page.evaluate(() => {
        const e = document.activeElement;
        const shown = e.closest('label') || e;
        return { id: e.id || e.name || e.tagName, outline: getComputedStyle(shown).outlineStyle };
      });
      reached.add(seen.id);
      outlines.push(seen.outline);
    }
    check(reached.has('open'), 'Tab reaches the hidden file input of "Open": ' + [...reached].join(' '));
    check(outlines[0] !== 'none', 'the focus is visible: ' + outlines.join(' '));

    // A photo dropped anywhere (here on the header), titled after its file.
    const photo = fs.readFileSync(path.join(work, 'quiet_lake-at-dawn.jpg')).toString('base64');
    await page.evaluate(([data, name]) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], name, { type: 'image/jpeg' }));
      document.querySelector('header h1').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [photo, 'quiet_lake-at-dawn.jpg']);
    await page.waitForSelector('body[data-scene="quiet_lake-at-dawn.jpg"]', { timeout: waitMs });
    check(await page.inputValue('#title') === 'Quiet lake at dawn', 'the title is the file\'s name: ' + await page.inputValue('#title'));

    // Moving the view with the hand is no painting: the step waits for a stroke.
    const box = await page.locator('#guide').boundingBox();
    const painted = () => page.evaluate(() => document.querySelector('#steps [data-step=paint]').classList.contains('done'));
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(box.x + box.width / 2 + 30, box.y + box.height / 2 + 10);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.up({ button: 'middle' });
    check(!await painted(), 'a drag of the view does not tick "paint"');

    // Water below row 120, with the keyboard's tool key and one click.
    await page.keyboard.press('h');
    await page.mouse.click(box.x + box.width / 2, box.y + box.height * 130 / 200);
    const amplitude = () => page.inputValue('[data-field=Amplitude] input[type=number]');
    const weather = () => page.inputValue('#weather-kind');
    await until(async () => await amplitude() === '4', 'the painted region\'s first wave');
    check(await painted(), 'a stroke ticks "paint"');

    // A preset with weather says so, shows its values, and is one step of the one history.
    await page.selectOption('#preset', { label: 'Lake in the rain' });
    check((await status()).includes('Lake in the rain') && (await status()).includes('amplitude 5'),
          'the preset says its values: ' + await status());
    check(await amplitude() === '5' && await weather() === '2', 'the panel shows the preset\'s wave and rain');
    await page.keyboard.press('Control+z');
    check(await amplitude() === '4' && await weather() === '0', 'one undo takes the preset back');
    await page.keyboard.press('Control+z');
    const overlayAlpha = () => page.evaluate(() => document.getElementById('overlay').getContext('2d').getImageData(160, 190, 1, 1).data[3]);
    check(await overlayAlpha() === 0, 'the next undo takes the stroke back: one history');
    await page.keyboard.press('Control+y');
    check(await overlayAlpha() === 255, 'redo paints it again');

    // Before / after: the still photo while O is held, the water moving again after.
    const canvas = page.locator('#preview');
    await page.keyboard.down('o');
    const held = await canvas.screenshot();
    await page.waitForTimeout(400);
    check(held.equals(await canvas.screenshot()), 'the photo stands still while O is held');
    await page.keyboard.up('o');
    await until(async () => !held.equals(await canvas.screenshot()), 'the water to move again');
    check((await page.getAttribute('#before-after', 'title')).includes('O key'), 'the button\'s tooltip names the key');

    // Downloading ticks the last step: the steps go, and stay gone.
    await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#export-project')]);
    check(!await page.isVisible('#steps'), 'the steps go once done');

    // The work survives a reload; "Start afresh" forgets it.
    await until(() => page.isVisible('#afresh'), 'the work to be kept');
    await page.reload();
    await ready();
    await page.waitForSelector('body[data-scene="quiet_lake-at-dawn.jpg"]', { timeout: waitMs });
    check(await page.inputValue('#title') === 'Quiet lake at dawn' && await overlayAlpha() === 255,
          'after a reload the work is as it was left: ' + await status());
    check(!await page.isVisible('#steps'), 'the steps stay gone');
    await Promise.all([page.waitForNavigation({ timeout: waitMs }), page.click('#afresh')]);
    await ready();
    check(await page.evaluate(() => !document.body.dataset.scene), 'after "Start afresh" nothing is open');

    // A photo above 8 M pixels is offered a smaller copy; a camera's file name gives no title.
    await page.setInputFiles('#open', path.join(work, 'IMG_1234.jpg'));
    await page.waitForSelector('body[data-scene="IMG_1234.jpg"]', { timeout: waitMs });
    check(await page.inputValue('#title') === '', 'a camera\'s file name leaves the title empty');
    check(await page.isVisible('#smaller'), 'a 4000 x 2100 photo is offered a smaller copy: ' + await status());
    await page.click('#smaller');
    const size = await page.evaluate(() => [document.getElementById('preview').width, document.getElementById('preview').height]);
    check(size[0] * size[1] <= 2560 * 1600 && size[0] > 2500, 'the copy has at most 2560 x 1600\'s pixels: ' + size);

    // The steps can be left out for tests.
    const quiet = await context.newPage();
    await quiet.goto(url + '?steps=off');
    await quiet.waitForSelector('body[data-ready="1"]', { timeout: waitMs });
    check(await quiet.evaluate(() => document.getElementById('steps').hidden), '?steps=off leaves the steps out');

    check(errors.length === 0, 'no script or console errors' + (errors.length ? ': ' + errors.join('; ') : ''));
  } finally {
    await browser.close();
  }
}

run('finish_test', main);
