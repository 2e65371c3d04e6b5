// The show in the preview: the engine steps to the clock once per screen refresh, the sounds it
// asks for are played, and the frame is drawn.
import { studio } from './bridge.js';
import { $ } from './page.js';
import { drawFrame, showMask } from './preview.js';
import { showNewSize } from './view.js';
import { playRequests } from './audio.js';

let running = false;

// The clock the engine reads: milliseconds as a 32-bit counter that wraps, as on the players.
const now = () => Math.floor(performance.now()) >>> 0;

// Frames per second and the engine's share of each frame, said once a second beside the status:
// an author sees what the scene costs. Kept on window.studioStats for benchmarks.
const stats = { frames: 0, fps: 0, stepMs: 0 };
window.studioStats = stats;
let counted = 0;
let stepTotal = 0;
let since = 0;
function count(stepMs, time) {
  stats.frames += 1;
  counted += 1;
  stepTotal += stepMs;
  if (since === 0) since = time;
  if (time - since >= 1000) {
    stats.fps = counted * 1000 / (time - since);
    stats.stepMs = stepTotal / counted;
    $('fps').textContent = stats.fps.toFixed(0) + ' frames/s, engine ' + stats.stepMs.toFixed(1) + ' ms a frame';
    counted = 0;
    stepTotal = 0;
    since = time;
  }
}

function animate(time) {
  if (!running) return;
  const before = performance.now();
  studio.step(now());
  const stepMs = performance.now() - before;
  playRequests();
  drawFrame();
  count(stepMs, time);
  requestAnimationFrame(animate);
}

// The opened scene's show from its start, with a new seed.
export function startShow() {
  studio.start((Math.random() * 0x100000000) >>> 0, now());
  showNewSize();
  drawFrame();
  showMask();
  if (!running) {
    running = true;
    requestAnimationFrame(animate);
  }
}
