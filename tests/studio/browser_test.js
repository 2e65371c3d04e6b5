// The studio in headless Chromium: the page loads from `calmora studio`, opens the demo scene
// and animates it on the preview canvas, keeps the open scene when a file fails with a message
// naming it, opens a photo (WORK/photo.jpg), paints water on it with the lasso and the wand,
// undoes and redoes, tunes it, and downloads the project file and the mask (WORK/studio.qvp,
// WORK/mask.png, WORK/studio.zip) and the screensavers onto the players STUDIO_PLAYERS lists (WORK/studio.scr,
// WORK/studio-linux) for the shell to check. Every download is opened again (the zip as another
// tool zips it: WORK/lake.zip, saved again as WORK/reopened.qvp); a PNG photo (WORK/photo.png)
// takes the downloaded mask (saved as WORK/png-photo.qvp). Screenshots go to WORK.
// Usage: node browser_test.js PLAYWRIGHT_DIR URL DEMO_DIR WORK
'use strict';
const fs = require('fs');
const path = require('path');

const { waitMs, check, until, launch, run, watchPage, openStudio } = require('./harness.js');

const [playwrightDir, url, demo, work] = process.argv.slice(2);

async function main() {
  const browser = await launch(playwrightDir);
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    const { errors } = watchPage(page);
    await openStudio(page, url);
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

    // A photo: decoded by the module, shown at its size, all land.
    await page.setInputFiles('#open', path.join(work, 'photo.jpg'));
    await page.waitForSelector('body[data-scene="photo.jpg"]', { timeout: waitMs });
    check((await status()).startsWith('Photo photo.jpg (Photo): 320 x 200'), 'the photo opened, titled after its file: ' + await status());
    const maskAt = (x, y) => page.evaluate(([x, y]) =>
      Array.from(document.getElementById('overlay').getContext('2d').getImageData(x, y, 1, 1).data), [x, y]);
    // Where picture pixel (x, y) is on the page.
    const box = await page.locator('#guide').boundingBox();
    const at = (x, y) => [box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200];
    const click = async (x, y) => { await page.mouse.click(...at(x, y)); };

    // The lasso, corner by corner, closed on the first: region 1 over the sky's gradient.
    await page.click('label:has(input[name=region][value="1"])');
    await page.click('label:has(input[name=tool][value="lasso"])');
    const still = await canvas.screenshot();
    for (const [x, y] of [[20, 10], [200, 10], [200, 100], [20, 100], [20, 10]]) await click(x, y);
    const lake = await maskAt(100, 50);
    check(lake[2] === 255 && lake[0] === 0 && lake[3] === 255, 'the lasso painted region 1 (blue): ' + lake);
    check((await maskAt(250, 50))[3] === 0, 'outside the lasso is land');
    await until(async () => !(await canvas.screenshot()).equals(still), 'the painted water to move');
    check(true, 'the preview moves where the lasso painted');
    // A freehand drag given up with Escape while the button is down paints nothing, and the
    // moves and the release after it are no error (the page's errors are checked at the end).
    await page.mouse.move(...at(230, 20));
    await page.mouse.down();
    await page.mouse.move(...at(300, 20), { steps: 4 });
    await page.keyboard.press('Escape');
    await page.mouse.move(...at(300, 90), { steps: 4 });
    await page.mouse.up();
    check((await maskAt(280, 40))[3] === 0, 'a lasso given up with Escape paints nothing');
    // A tool chosen by its key is chosen as by a click: from the hand, W gives the wand's cursor.
    await page.click('label:has(input[name=tool][value="hand"])');
    await page.keyboard.press('w');
    check(await page.evaluate(() => document.getElementById('guide').style.cursor) === 'crosshair',
          'the W key hands the mouse to the wand, with its cursor');

    // The wand on the solid water at the bottom, dragged 20 pixels: tolerance 20.
    await page.click('label:has(input[name=region][value="2"])');
    await page.click('label:has(input[name=tool][value="wand"])');
    const [wx, wy] = at(160, 170);
    await page.mouse.move(wx, wy);
    await page.mouse.down();
    await page.mouse.move(wx + 12, wy + 16, { steps: 4 });
    await page.mouse.up();
    check(await page.inputValue('#tolerance') === '20', 'the tolerance followed the mouse: ' + await page.inputValue('#tolerance'));
    const water = await maskAt(300, 190);
    check(water[0] === 255 && water[2] === 255 && water[1] === 0, 'the wand painted region 2 (magenta): ' + water);
    check((await maskAt(300, 110))[3] === 0, 'the wand kept off the sky');
    await page.screenshot({ path: path.join(work, 'studio-painted.png') });

    await page.click('#undo');
    check((await maskAt(300, 190))[3] === 0, 'undo takes the wand back');
    await page.keyboard.press('Control+y');
    check((await maskAt(300, 190))[0] === 255, 'redo gives it again');

    // Tuning: a title, region 1's amplitude to 0 (its water stands still) and to 12 (it moves
    // again), and rain.
    await page.fill('#title', 'Lake at noon');
    await page.click('label:has(input[name=region][value="1"])');
    const amplitude = page.locator('#wave-controls [data-field=Amplitude] input[type=range]');
    await amplitude.fill('0');
    let previous = await canvas.screenshot();
    await until(async () => {
      const shot = await canvas.screenshot();
      const same = shot.equals(previous);
      previous = shot;
      return same;
    }, 'the water to stand still with amplitude 0');
    check(true, 'amplitude 0 stills the water');
    const stillWater = await canvas.screenshot();
    await amplitude.fill('12');
    await until(async () => !(await canvas.screenshot()).equals(stillWater), 'the water to move with amplitude 12');
    check(await page.inputValue('#wave-controls [data-field=Amplitude] input[type=number]') === '12', 'the slider moved the water');
    await page.selectOption('#weather-kind', '2');
    await page.locator('#weather-controls [data-field=Count] input[type=range]').fill('300');
    await page.locator('#weather-controls [data-field=DropLength] input[type=range]').fill('12');
    await page.locator('#weather-controls [data-field=Opacity] input[type=number]').fill('11');
    await page.locator('#weather-controls [data-field=Opacity] input[type=number]').press('Enter');
    check(await page.locator('#weather-controls [data-field=Opacity] input.rejected').count() === 1, 'an opacity of 11 is refused');
    await page.screenshot({ path: path.join(work, 'studio-tuned.png') });

    // Sounds: a clip that is no PCM is refused with its name and what to do, the scene as it was;
    // a PCM clip every second, heard on the players' schedule once the sound is switched on.
    await page.setInputFiles('#add-sound', path.join(work, 'compressed.wav'));
    await until(async () => (await status()).includes('compressed.wav'), 'the message about compressed.wav');
    check((await status()).includes('PCM WAV') && await page.locator('#status.error').count() === 1,
          'a compressed WAV is refused with what to do: ' + await status());
    check(await page.locator('#sounds li').count() === 0, 'the refused clip is not in the list');
    await page.setInputFiles('#add-sound', path.join(work, 'chime.wav'));
    await page.waitForSelector('body[data-sounds="1"]', { timeout: waitMs });
    await page.selectOption('#sounds li [data-field=PlayMode]', '2');
    await page.fill('#sounds li [data-field=MinInterval]', '1');
    await page.locator('#sounds li [data-field=MinInterval]').press('Enter');
    await page.check('#sound-on');
    await until(async () => Number(await page.evaluate(() => document.body.dataset.played || 0)) >= 2,
                'the chime to play twice, a second apart');
    check(true, 'the chime plays on the schedule');

    const exports = [['#export-project', 'studio.qvp'], ['#export-mask', 'mask.png'], ['#export-zip', 'studio.zip']];
    const players = (process.env.STUDIO_PLAYERS || '').split(' ');
    if (players.includes('calmora.scr')) exports.push(['#export-scr', 'studio.scr']);
    if (players.includes('calmora-player')) exports.push(['#export-linux', 'studio-linux'], ['#export-deb', 'studio.deb']);
    for (const [button, name] of exports) {
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click(button)]);
      await download.saveAs(path.join(work, name));
      check(fs.statSync(path.join(work, name)).size > 0, 'downloaded ' + download.suggestedFilename());
    }

    // Every download opens again with its water and title: the project, the screensavers, and
    // the scene folder zipped again by another tool (Python's zipfile: deflated, in a folder).
    const { execFileSync } = require('child_process');
    execFileSync('python3', ['-c', `
import sys, zipfile
src = zipfile.ZipFile(sys.argv[1])
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as out:
    for info in src.infolist():
        out.writestr("Lake at noon/" + info.filename, src.read(info))
`, path.join(work, 'studio.zip'), path.join(work, 'lake.zip')]);
    const reopen = [['studio.qvp', 'Scene'], ['lake.zip', 'Scene folder']];
    if (players.includes('calmora.scr')) reopen.push(['studio.scr', 'Scene']);
    if (players.includes('calmora-player')) reopen.push(['studio-linux', 'Scene']);
    for (const [name, kind] of reopen) {
      await page.setInputFiles('#open', path.join(work, name));
      await page.waitForSelector(`body[data-scene="${name}"]`, { timeout: waitMs });
      check((await status()).startsWith(kind + ' ' + name + ' (Lake at noon): 320 x 200') &&
            (await maskAt(100, 50))[2] === 255 && (await maskAt(300, 190))[0] === 255,
            name + ' re-opens with its title and mask: ' + await status());
      check(await page.locator('#sounds li').count() === 1, name + ' re-opens with its sound');
      if (name === 'lake.zip') await page.screenshot({ path: path.join(work, 'studio-folder.png') });
    }
    const [again] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#export-project')]);
    await again.saveAs(path.join(work, 'reopened.qvp'));

    // A PNG photo (ImageMagick writes gamma and colour chunks into it, which a browser would
    // apply): decoded by the module, and the mask downloaded before imported onto it.
    await page.setInputFiles('#open', path.join(work, 'photo.png'));
    await page.waitForSelector('body[data-scene="photo.png"]', { timeout: waitMs });
    check((await status()).startsWith('Photo photo.png (Photo): 320 x 200'), 'the PNG photo opened: ' + await status());
    check((await maskAt(100, 50))[3] === 0, 'the PNG photo opens as land');
    await page.setInputFiles('#import-mask', path.join(work, 'mask.png'));
    await until(async () => (await status()).includes('mask.png imported'), 'the mask to be imported');
    check((await maskAt(100, 50))[2] === 255 && (await maskAt(300, 190))[0] === 255, 'the imported mask shows its regions');
    const [pngProject] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#export-project')]);
    await pngProject.saveAs(path.join(work, 'png-photo.qvp'));

    // A photo the camera marked as turned a quarter clockwise: shown as stored, with a warning and
    // an offer to turn it.
    await page.setInputFiles('#open', path.join(work, 'turned.jpg'));
    await page.waitForSelector('body[data-scene="turned.jpg"]', { timeout: waitMs });
    check((await status()).includes('EXIF orientation 6') && await page.isVisible('#rotate'),
          'a turned photo is shown as stored, with a warning: ' + await status());
    check(await page.evaluate(() => document.getElementById('preview').width) === 320, 'as stored: 320 wide');
    await page.click('#rotate');
    check((await status()).startsWith('Turned upright: 200 x 320'), 'rotated on request: ' + await status());

    check(errors.length === 0, 'no script or console errors and no missing file' + (errors.length ? ': ' + errors.join('; ') : ''));
  } finally {
    await browser.close();
  }
}

run('browser_test', main);
