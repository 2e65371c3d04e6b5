// The benchmark page: the scene prepared as `calmora bench` prepares it (seed 1, a fake clock
// moving 32 ms a step), then FRAMES steps and as many copies of one frame, each timed on its own;
// the medians and their ratio, as JSON, for the plain module and the one built with SIMD.
// ?frames=N sets the count (300).
import { Bridge } from './page/bridge.js';

const status = document.getElementById('status');
const frames = Number(new URLSearchParams(location.search).get('frames')) || 300;
let modules = null;

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : 0;
}

// One module's figures for the scene's bytes, or { Error } when it does not open it.
function time(studio, bytes, fileName) {
  if (!studio.open('scene', bytes, fileName)) return { Error: studio.error() };
  studio.start(1, 0);
  const width = studio.width();
  const height = studio.height();
  const source = new Uint8Array(width * height * 4).fill(1);
  const target = new Uint8Array(width * height * 4);
  const steps = [];
  const copies = [];
  for (let k = 1; k <= frames; ++k) {
    const t0 = performance.now();
    studio.stepEngine((k * 32) >>> 0);
    const t1 = performance.now();
    target.set(source);
    const t2 = performance.now();
    source[k % source.length] ^= target[source.length >> 1];  // keep the copy observable
    steps.push(t1 - t0);
    copies.push(t2 - t1);
  }
  const step = median(steps);
  const copy = median(copies);
  return { Width: width, Height: height, StepMsMedian: step, CopyMsMedian: copy, Ratio: copy > 0 ? step / copy : 0 };
}

async function run(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const result = { Frames: frames, CrossOriginIsolated: self.crossOriginIsolated === true };
  for (const [label, studio] of Object.entries(modules)) {
    status.textContent = 'Timing ' + frames + ' frames (' + label + ')…';
    await new Promise((resolve) => setTimeout(resolve, 0));
    result[label] = typeof studio === 'string' ? { Error: studio } : time(studio, bytes, file.name);
  }
  document.getElementById('result').textContent = JSON.stringify(result, null, 2);
  status.textContent = 'Done.';
  document.body.dataset.done = '1';
}

document.getElementById('open').addEventListener('change', (event) => {
  if (event.target.files[0] && modules) run(event.target.files[0]);
});
// A browser without WebAssembly SIMD cannot compile the second module: said in its place.
/* global CalmoraStudio, CalmoraStudioSimd -- calmora-studio.js and calmora-studio-simd.js */
const simd = typeof CalmoraStudioSimd === 'function'
  ? CalmoraStudioSimd().then((module) => new Bridge(module), (error) => 'not available in this browser: ' + error)
  : Promise.resolve('not available: calmora-studio-simd.js did not load');
Promise.all([CalmoraStudio().then((module) => new Bridge(module)), simd]).then(([plain, withSimd]) => {
  modules = { Plain: plain, Simd: withSimd };
  status.textContent = 'Open a scene to time it.';
  document.body.dataset.ready = '1';
}, (error) => { status.textContent = 'The engine did not load: ' + error; });
