// The studio page: each part hooks itself to its elements when imported; the panel that needs
// the module's field table is built once the module has loaded.
import { loadStudio } from './bridge.js';
import { say } from './page.js';
import { buildTuning } from './tuning.js';
import { buildPresets } from './presets.js';
import { restoreWork } from './keep.js';
import './beforeafter.js';
import './steps.js';
import './open.js';
import './painting.js';
import './keys.js';
import './toolbar.js';
import './selecting.js';
import './sounds.js';
import './audio.js';
import './exporters.js';
import './debian.js';
import './wallpaper.js';
import './loopvideo.js';

loadStudio().then(() => {
  buildTuning();
  buildPresets();
  say('Open a photo (JPEG or PNG) or a scene to start.');
  return restoreWork();
}).then(() => {
  document.body.dataset.ready = '1';
}, (error) => say('The engine did not load: ' + error, true));
