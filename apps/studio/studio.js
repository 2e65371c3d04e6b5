// The studio page: hands files to the WebAssembly module and draws the frames the engine makes,
// one per screen refresh, on the preview canvas. Pictures are decoded by the module, never by
// the browser, so the preview shows what the players show.
'use strict';

(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('preview');
  const context = canvas.getContext('2d');
  const drop = document.getElementById('drop');
  let module = null;
  let image = null;
  let running = false;

  function say(text, isError) {
    status.textContent = text;
    status.classList.toggle('error', !!isError);
  }

  function isJpeg(bytes) {
    return bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
  }

  // Copies the bytes into the module's memory for the call, and frees them after.
  function callWithBytes(fn, bytes, name) {
    const data = module._malloc(Math.max(bytes.length, 1));
    const nameSize = module.lengthBytesUTF8(name) + 1;
    const namePtr = module._malloc(nameSize);
    try {
      module.HEAPU8.set(bytes, data);
      module.stringToUTF8(name, namePtr, nameSize);
      return fn(data, bytes.length, namePtr) === 1;
    } finally {
      module._free(namePtr);
      module._free(data);
    }
  }

  // The clock the engine reads: milliseconds as a 32-bit counter that wraps, as on the players.
  function now() {
    return Math.floor(performance.now()) >>> 0;
  }

  function draw() {
    const width = module._studio_width();
    const height = module._studio_height();
    if (width === 0 || height === 0) return;
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
    }
    // Memory may have grown since the last frame: read the heap afresh.
    const frame = module._studio_frame();
    image.data.set(module.HEAPU8.subarray(frame, frame + width * height * 4));
    context.putImageData(image, 0, 0);
  }

  // Frames per second and the engine's share of each frame, said once a second beside the
  // status: an author sees what the scene costs. Kept on window.studioStats for benchmarks.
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
      document.getElementById('fps').textContent =
          stats.fps.toFixed(0) + ' frames/s, engine ' + stats.stepMs.toFixed(1) + ' ms a frame';
      counted = 0;
      stepTotal = 0;
      since = time;
    }
  }

  function animate(time) {
    if (!running) return;
    const before = performance.now();
    module._studio_step(now());
    const stepMs = performance.now() - before;
    draw();
    count(stepMs, time);
    requestAnimationFrame(animate);
  }

  function start() {
    module._studio_start((Math.random() * 0x100000000) >>> 0, now());
    draw();
    if (!running) {
      running = true;
      requestAnimationFrame(animate);
    }
  }

  async function open(file) {
    if (!module) return;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      say(file.name + ' cannot be read (' + e.message + '): choose it again.', true);
      return;
    }
    const photo = isJpeg(bytes);
    const opener = photo ? module._studio_open_photo : module._studio_open_scene;
    if (!callWithBytes(opener, bytes, file.name)) {
      const reason = module.UTF8ToString(module._studio_error()).replace(/\.?$/, '.');
      say(reason + ' Choose another file; the open scene is kept.', true);
      return;
    }
    const title = module.UTF8ToString(module._studio_title());
    start();
    say((photo ? 'Photo ' : 'Scene ') + file.name + (title ? ' (' + title + ')' : '') + ': ' +
        module._studio_width() + ' x ' + module._studio_height());
    document.getElementById('hint').hidden = true;
    document.body.dataset.scene = file.name;
  }

  document.getElementById('open').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) open(file);
    event.target.value = '';
  });
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('dragging');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('dragging'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) open(file);
  });

  CalmoraStudio().then((instance) => {
    module = instance;
    say('Open a photo (JPEG) or a scene to start.');
    document.body.dataset.ready = '1';
  }, (error) => say('The engine did not load: ' + error, true));
})();
