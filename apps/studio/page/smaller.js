// A photo above 8 M pixels is offered a smaller copy: the preview of such a picture needs more
// time a frame than a screen refresh leaves on a modest machine, and a screensaver gains nothing
// from pixels beyond a screen's. The copy has at most 2560 x 1600's pixels, its sides scaled alike.
import { studio } from './bridge.js';
import { $, say } from './page.js';
import { drawFrame, picture, showMask } from './preview.js';
import { showNewSize } from './view.js';
import { refreshTuning } from './tuning.js';

export const largePhotoPixels = 8000000;
const copyPixels = 2560 * 1600;

const button = $('smaller');

// After opening; only a photo (a scene's mask would start again) is offered the copy.
export function offerSmallerCopy(name, isPhoto) {
  button.hidden = !isPhoto || picture.width * picture.height <= largePhotoPixels;
  if (button.hidden) return;
  const scale = Math.sqrt(copyPixels / (picture.width * picture.height));
  const size = Math.floor(picture.width * scale) + ' x ' + Math.floor(picture.height * scale);
  button.textContent = 'Use a smaller copy (' + size + ')';
  say(name + ' is ' + picture.width + ' x ' + picture.height + ' (' + (picture.width * picture.height / 1e6).toFixed(1) +
      ' M pixels): a copy of ' + size + ' previews smoothly and looks the same on a screen.', false, true);
}

button.addEventListener('click', () => {
  button.hidden = true;
  if (!studio.scaleDown(copyPixels)) return;
  showNewSize();
  drawFrame();
  showMask();
  refreshTuning();
  say('Now ' + picture.width + ' x ' + picture.height + '. Download the project to keep it so.');
});
