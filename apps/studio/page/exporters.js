// The downloads: the mask as a PNG, the project file, the scene folder as a zip, and the finished
// screensavers: the bare players served beside the page (players/) with the scene appended by the
// module as `calmora pack --player` appends it.
import { studio } from './bridge.js';
import { $, say, sayFailure } from './page.js';
import { isOpen, picture } from './preview.js';
import { scene } from './open.js';

export function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// Only when a scene is open.
export function onClick(id, action) {
  $(id).addEventListener('click', () => { if (isOpen()) action(); });
}

onClick('export-mask', () => {
  const canvas = document.createElement('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  const pixels = context.createImageData(picture.width, picture.height);
  pixels.data.set(studio.maskPicture());
  context.putImageData(pixels, 0, 0);
  canvas.toBlob((blob) => download(blob, 'mask.png'), 'image/png');
});

onClick('export-project', () => {
  download(new Blob([studio.projectFile()], { type: 'application/octet-stream' }), scene.name + '.qvp');
});

onClick('export-zip', () => {
  download(new Blob([studio.sceneZip()], { type: 'application/zip' }), scene.name + '.zip');
  say('Downloaded ' + scene.name + '.zip: unzipped, calmora pack takes its scene.ini.');
});

// A file served beside the page in players/; naming: the error names the file.
export async function served(name, naming = false) {
  const response = await fetch('players/' + name);
  if (!response.ok) throw new Error((naming ? name + ': ' : '') + 'HTTP ' + response.status);
  return new Uint8Array(await response.arrayBuffer());
}

async function exportOnto(player, name, note) {
  let bytes;
  try {
    bytes = await served(player);
  } catch (e) {
    say('The bare player ' + player + ' is not served beside this page (' + e.message +
        '): run calmora studio from a build that made it, or put it in players/.', true);
    return;
  }
  const packed = studio.packOnto(bytes, player);
  if (!packed) {
    sayFailure(player + ': ');
    return;
  }
  download(new Blob([packed], { type: 'application/octet-stream' }), name);
  say('Downloaded ' + name + '. ' + note);
}

onClick('export-scr', () => exportOnto('calmora.scr', scene.name + '.scr',
  'On Windows: right-click it and choose Install (or Test).'));
onClick('export-linux', () => exportOnto('calmora-player', scene.name,
  'It needs SDL2 and GTK 3 (on Debian: libsdl2-2.0-0, libsdl2-mixer-2.0-0, libgtk-3-0) and the execute bit: chmod +x ' + scene.name + '.'));
