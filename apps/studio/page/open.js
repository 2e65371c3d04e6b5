// Opening: a photo, a project file, a finished screensaver or a zipped scene folder, chosen or
// dropped; a WAV dropped onto an open scene is added as a sound; a mask PNG imported.
import { studio } from './bridge.js';
import { $, say, sayFailure } from './page.js';
import { drawFrame, isOpen, picture, showMask } from './preview.js';
import { showNewSize, stage } from './view.js';
import { isWav, kindOf, readFile } from './files.js';
import { startShow } from './animation.js';
import { refreshTuning } from './tuning.js';
import { addSound, refreshSounds } from './sounds.js';
import { commit } from './edits.js';
import { offerSmallerCopy } from './smaller.js';

// The opened file's name without its extension: the downloads are named after it.
export const scene = { name: 'scene', fileName: '' };

const said = { photo: 'Photo ', folder: 'Scene folder ', scene: 'Scene ' };

// Resolves true when the file opened (or was added as a sound).
export async function open(file) {
  if (!studio) return false;
  const bytes = await readFile(file);
  if (!bytes) return false;
  if (isWav(bytes) && isOpen()) {
    addSound(bytes, file.name);
    return true;
  }
  const kind = kindOf(bytes);
  if (!studio.open(kind, bytes, file.name)) {
    sayFailure();
    return false;
  }
  const title = studio.title();
  scene.name = file.name.replace(/\.[^.]*$/, '') || 'scene';
  scene.fileName = file.name;
  // The panels first: fitting the picture needs the room they leave.
  $('tools').hidden = false;
  $('tune').hidden = false;
  startShow();
  say(said[kind] + file.name + (title ? ' (' + title + ')' : '') + ': ' + picture.width + ' x ' + picture.height);
  const warning = studio.warning();
  if (warning) {
    say(warning.replace(/\.?$/, '.'), false, true);
    // The camera's turn can be undone; other warnings are for the author to weigh.
    $('rotate').hidden = studio.orientation() === 1;
  }
  $('hint').hidden = true;
  $('title').value = title;
  $('description').value = studio.description();
  refreshTuning();
  refreshSounds();
  document.body.dataset.scene = file.name;
  offerSmallerCopy(file.name, kind === 'photo');
  return true;
}

$('open').addEventListener('change', (event) => {
  const file = event.target.files[0];
  if (file) open(file);
  event.target.value = '';
});
// A file dropped anywhere on the page opens.
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  stage.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => { if (!event.relatedTarget) stage.classList.remove('dragging'); });
document.addEventListener('drop', (event) => {
  event.preventDefault();
  stage.classList.remove('dragging');
  const file = event.dataTransfer.files[0];
  if (file) open(file);
});

// A photo the camera marked as turned: its pixels turned and re-encoded, the preview anew.
$('rotate').addEventListener('click', () => {
  if (!studio.rotateUpright()) return;
  showNewSize();
  drawFrame();
  showMask();
  refreshTuning();
  say('Turned upright: ' + picture.width + ' x ' + picture.height + '. Download the project to keep it so.');
});

// The mask is decoded by the module as `calmora pack` decodes it: a browser would apply the
// file's gamma or colour profile and shift the region colours, and the module refuses any pixel
// that is not one of the five colours.
$('import-mask').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file || !isOpen()) return;
  const bytes = await readFile(file);
  if (!bytes) return;
  if (!studio.importMask(bytes, file.name)) {
    sayFailure();
    return;
  }
  commit();
  say('Mask ' + file.name + ' imported.');
});
