// The web wallpaper (the zip `calmora web` writes): the page's template and the engine's
// single-file script, which the studio's server serves from wallpaper/, put together with the open
// scene by the module, as the tool does it.
import { studio } from './bridge.js';
import { say } from './page.js';
import { download, onClick } from './exporters.js';
import { scene } from './open.js';

async function servedText(name) {
  const response = await fetch('wallpaper/' + name);
  if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
  return response.text();
}

onClick('export-web', async () => {
  let parts;
  try {
    parts = await Promise.all([servedText('template.html'), servedText('calmora-wallpaper.js')]);
  } catch (e) {
    say('The web wallpaper\'s files are not served beside this page (' + e.message +
        '): run calmora studio from a build made with Emscripten.', true);
    return;
  }
  const zip = studio.webWallpaper(...parts);
  if (!zip) {
    say('The web wallpaper\'s files served beside this page are not the build\'s: build the studio again.', true);
    return;
  }
  const name = scene.name + '-wallpaper.zip';
  download(new Blob([zip], { type: 'application/zip' }), name);
  say('Downloaded ' + name + ': drag it onto Lively Wallpaper\'s window, or unzip it and open its index.html in the paid wallpaper engine\'s editor.');
});
