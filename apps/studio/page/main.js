// The studio page: each part hooks itself to its elements when imported; the panel that needs
// the module's field table is built once the module has loaded.
import { loadStudio } from './bridge.js';
import { say } from './page.js';
import { buildTuning } from './tuning.js';
import './open.js';
import './painting.js';
import './keys.js';
import './toolbar.js';
import './selecting.js';
import './sounds.js';
import './audio.js';
import './exporters.js';
import './debian.js';

loadStudio().then(() => {
  buildTuning();
  say('Open a photo (JPEG or PNG) or a scene to start.');
  document.body.dataset.ready = '1';
}, (error) => say('The engine did not load: ' + error, true));
