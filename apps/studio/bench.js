// The benchmark page: the scene prepared as `calmora bench` prepares it (seed 1, a fake clock
// moving 32 ms a step), then FRAMES steps and as many copies of one frame, each timed on its own;
// the medians and their ratio, as JSON. ?frames=N sets the count (300).
'use strict';

(function () {
  const status = document.getElementById('status');
  const frames = Number(new URLSearchParams(location.search).get('frames')) || 300;
  let module = null;

  function median(values) {
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted.length ? sorted[Math.floor(sorted.length / 2)] : 0;
  }

  async function run(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const data = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, data);
    const name = module._malloc(module.lengthBytesUTF8(file.name) + 1);
    module.stringToUTF8(file.name, name, module.lengthBytesUTF8(file.name) + 1);
    const opened = module._studio_open_scene(data, bytes.length, name);
    module._free(data);
    module._free(name);
    if (opened !== 1) {
      status.textContent = module.UTF8ToString(module._studio_error());
      return;
    }
    status.textContent = 'Timing ' + frames + ' frames…';
    await new Promise((resolve) => setTimeout(resolve, 0));
    module._studio_start(1, 0);
    const width = module._studio_width();
    const height = module._studio_height();
    const source = new Uint8Array(width * height * 4).fill(1);
    const target = new Uint8Array(width * height * 4);
    const steps = [];
    const copies = [];
    for (let k = 1; k <= frames; ++k) {
      const t0 = performance.now();
      module._studio_step_engine((k * 32) >>> 0);
      const t1 = performance.now();
      target.set(source);
      const t2 = performance.now();
      source[k % source.length] ^= target[source.length >> 1];  // keep the copy observable
      steps.push(t1 - t0);
      copies.push(t2 - t1);
    }
    const step = median(steps);
    const copy = median(copies);
    const result = { Width: width, Height: height, Frames: frames, StepMsMedian: step, CopyMsMedian: copy,
                     Ratio: copy > 0 ? step / copy : 0, CrossOriginIsolated: self.crossOriginIsolated === true };
    document.getElementById('result').textContent = JSON.stringify(result, null, 2);
    status.textContent = 'Done.';
    document.body.dataset.done = '1';
  }

  document.getElementById('open').addEventListener('change', (event) => {
    if (event.target.files[0] && module) run(event.target.files[0]);
  });
  CalmoraStudio().then((instance) => {
    module = instance;
    status.textContent = 'Open a scene to time it.';
    document.body.dataset.ready = '1';
  });
})();
