// The studio page: hands files to the WebAssembly module, draws the frames the engine makes on
// the preview canvas once per screen refresh, and turns the mouse into mask edits. Pictures are
// decoded by the module, never by the browser, so the preview shows what the players show.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const status = $('status');
  const stage = $('stage');
  const view = $('view');
  const preview = $('preview');
  const overlay = $('overlay');
  const guide = $('guide');
  const previewContext = preview.getContext('2d');
  const overlayContext = overlay.getContext('2d');
  const guideContext = guide.getContext('2d');
  let module = null;
  let image = null;
  let running = false;
  let width = 0;
  let height = 0;
  let sceneName = 'scene';

  function say(text, isError, isWarning) {
    status.textContent = text;
    status.classList.toggle('error', !!isError);
    status.classList.toggle('warning', !!isWarning);
    $('rotate').hidden = true;
  }

  function isWav(bytes) {
    const text = (from) => String.fromCharCode(...bytes.subarray(from, from + 4));
    return bytes.length >= 12 && text(0) === 'RIFF' && text(8) === 'WAVE';
  }

  function startsWith(bytes, signature) {
    return bytes.length >= signature.length && signature.every((b, i) => bytes[i] === b);
  }
  // What a file is, by its first bytes: a photo (JPEG or PNG), a zipped scene folder (a zip's
  // first entry, or an empty zip), else a project file or a program carrying a scene.
  function kindOf(bytes) {
    if (startsWith(bytes, [0xff, 0xd8, 0xff]) || startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'photo';
    if (startsWith(bytes, [0x50, 0x4b, 0x03, 0x04]) || startsWith(bytes, [0x50, 0x4b, 0x05, 0x06])) return 'folder';
    return 'scene';
  }

  // Copies the bytes into the module's memory for the call, and frees them after.
  function withBytes(bytes, name, call) {
    const data = module._malloc(Math.max(bytes.length, 1));
    const nameSize = module.lengthBytesUTF8(name) + 1;
    const namePtr = module._malloc(nameSize);
    try {
      module.HEAPU8.set(bytes, data);
      module.stringToUTF8(name, namePtr, nameSize);
      return call(data, bytes.length, namePtr);
    } finally {
      module._free(namePtr);
      module._free(data);
    }
  }

  function withString(text, call) {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    try {
      module.stringToUTF8(text, pointer, size);
      return call(pointer);
    } finally {
      module._free(pointer);
    }
  }

  function failure(prefix) {
    const reason = module.UTF8ToString(module._studio_error()).replace(/\.?$/, '.');
    say((prefix || '') + reason + ' Choose another file; the open scene is kept.', true);
  }

  // ---- the preview ----

  // The clock the engine reads: milliseconds as a 32-bit counter that wraps, as on the players.
  function now() {
    return Math.floor(performance.now()) >>> 0;
  }

  function draw() {
    if (width === 0 || height === 0) return;
    // Memory may have grown since the last frame: read the heap afresh.
    const frame = module._studio_frame();
    image.data.set(module.HEAPU8.subarray(frame, frame + width * height * 4));
    previewContext.putImageData(image, 0, 0);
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
      $('fps').textContent = stats.fps.toFixed(0) + ' frames/s, engine ' + stats.stepMs.toFixed(1) + ' ms a frame';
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
    playRequests();
    draw();
    count(stepMs, time);
    requestAnimationFrame(animate);
  }

  function sized() {
    width = module._studio_width();
    height = module._studio_height();
    for (const canvas of [preview, overlay, guide]) {
      canvas.width = width;
      canvas.height = height;
    }
    image = previewContext.createImageData(width, height);
    zoomToFit();
  }

  function start() {
    module._studio_start((Math.random() * 0x100000000) >>> 0, now());
    sized();
    draw();
    showMask();
    if (!running) {
      running = true;
      requestAnimationFrame(animate);
    }
  }

  // ---- opening ----

  // A chosen or dropped file's bytes, or null (and a message naming it) when it cannot be read.
  async function readFile(file) {
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      say(file.name + ' cannot be read (' + e.message + '): choose it again.', true);
      return null;
    }
  }

  async function open(file) {
    if (!module) return;
    const bytes = await readFile(file);
    if (!bytes) return;
    if (isWav(bytes) && width !== 0) {
      addSound(bytes, file.name);
      return;
    }
    const kind = kindOf(bytes);
    const opener = { photo: module._studio_open_photo, folder: module._studio_open_scene_folder, scene: module._studio_open_scene }[kind];
    if (withBytes(bytes, file.name, opener) !== 1) {
      failure();
      return;
    }
    const title = module.UTF8ToString(module._studio_title());
    sceneName = file.name.replace(/\.[^.]*$/, '') || 'scene';
    // The panels first: fitting the picture needs the room they leave.
    $('tools').hidden = false;
    $('tune').hidden = false;
    start();
    const what = { photo: 'Photo ', folder: 'Scene folder ', scene: 'Scene ' }[kind];
    say(what + file.name + (title ? ' (' + title + ')' : '') + ': ' + width + ' x ' + height);
    const warning = module.UTF8ToString(module._studio_warning());
    if (warning) {
      say(warning.replace(/\.?$/, '.'), false, true);
      // The camera's turn can be undone; other warnings are for the author to weigh.
      $('rotate').hidden = module._studio_orientation() === 1;
    }
    $('hint').hidden = true;
    $('title').value = title;
    $('description').value = module.UTF8ToString(module._studio_description());
    refreshTuning();
    refreshSounds();
    document.body.dataset.scene = file.name;
  }

  $('open').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) open(file);
    event.target.value = '';
  });
  stage.addEventListener('dragover', (event) => {
    event.preventDefault();
    stage.classList.add('dragging');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dragging'));
  stage.addEventListener('drop', (event) => {
    event.preventDefault();
    stage.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) open(file);
  });

  // A photo the camera marked as turned: its pixels turned and re-encoded, the preview anew.
  $('rotate').addEventListener('click', () => {
    if (module._studio_rotate_upright() !== 1) return;
    sized();
    draw();
    showMask();
    refreshTuning();
    say('Turned upright: ' + width + ' x ' + height + '. Download the project to keep it so.');
  });

  // ---- zoom and pan ----

  let zoom = 1;
  function setZoom(value, centreX, centreY) {
    const before = zoom;
    zoom = Math.min(Math.max(value, 0.05), 32);
    view.style.width = width * zoom + 'px';
    view.style.height = height * zoom + 'px';
    for (const canvas of [preview, overlay]) canvas.style.imageRendering = zoom >= 2 ? 'pixelated' : 'auto';
    if (centreX !== undefined) {
      // Keep the picture point under the mouse where it was.
      stage.scrollLeft = (stage.scrollLeft + centreX) * zoom / before - centreX;
      stage.scrollTop = (stage.scrollTop + centreY) * zoom / before - centreY;
    }
    document.body.dataset.zoom = zoom.toFixed(3);
  }
  function zoomToFit() {
    if (width === 0) return;
    setZoom(Math.min((stage.clientWidth - 32) / width, (stage.clientHeight - 32) / height, 1));
  }
  $('zoom-in').addEventListener('click', () => setZoom(zoom * 1.25));
  $('zoom-out').addEventListener('click', () => setZoom(zoom / 1.25));
  $('zoom-fit').addEventListener('click', zoomToFit);
  stage.addEventListener('wheel', (event) => {
    if (width === 0) return;
    event.preventDefault();
    const box = stage.getBoundingClientRect();
    setZoom(zoom * (event.deltaY < 0 ? 1.15 : 1 / 1.15), event.clientX - box.left, event.clientY - box.top);
  }, { passive: false });

  // ---- painting ----

  const tool = () => document.querySelector('input[name=tool]:checked').value;
  const region = () => Number(document.querySelector('input[name=region]:checked').value);
  const size = () => Number($('size').value);
  let spaceHeld = false;
  let gesture = null;  // what the pressed mouse is doing
  let lasso = [];      // the lasso's corners so far, picture pixels

  // The picture pixel under the mouse, as fractions (centre of pixel x is x + 0.5).
  function pictureAt(event) {
    const box = guide.getBoundingClientRect();
    return { x: (event.clientX - box.left) * width / box.width, y: (event.clientY - box.top) * height / box.height };
  }

  function showMask() {
    if (width === 0) return;
    const mask = module._studio_overlay();
    const pixels = overlayContext.createImageData(width, height);
    pixels.data.set(module.HEAPU8.subarray(mask, mask + width * height * 4));
    overlayContext.putImageData(pixels, 0, 0);
  }

  // The edit reaches the engine when the mouse is let go: the preview restarts with the new water.
  function commit() {
    module._studio_commit();
    showMask();
    draw();
    refreshTuning();
  }

  function drawGuide() {
    guideContext.clearRect(0, 0, width, height);
    const line = Math.max(1, 1.5 / zoom);
    guideContext.lineWidth = line;
    guideContext.strokeStyle = '#fff';
    guideContext.setLineDash([4 / zoom, 4 / zoom]);
    if (lasso.length > 0) {
      guideContext.beginPath();
      guideContext.moveTo(lasso[0].x, lasso[0].y);
      for (const p of lasso) guideContext.lineTo(p.x, p.y);
      guideContext.stroke();
    }
    if (gesture && gesture.kind === 'line') {
      guideContext.beginPath();
      guideContext.moveTo(0, gesture.row);
      guideContext.lineTo(width, gesture.row);
      guideContext.stroke();
    }
  }

  function closeLasso() {
    if (lasso.length >= 3) {
      const xy = module._malloc(lasso.length * 16);
      const view64 = new Float64Array(module.HEAPU8.buffer, xy, lasso.length * 2);
      lasso.forEach((p, i) => { view64[2 * i] = p.x; view64[2 * i + 1] = p.y; });
      module._studio_begin();
      module._studio_polygon(xy, lasso.length, region());
      module._free(xy);
      commit();
    }
    lasso = [];
    drawGuide();
  }

  guide.addEventListener('pointerdown', (event) => {
    if (width === 0) return;
    guide.setPointerCapture(event.pointerId);
    const p = pictureAt(event);
    const t = tool();
    if (event.button === 1 || spaceHeld || t === 'hand') {
      gesture = { kind: 'pan', x: event.clientX, y: event.clientY, left: stage.scrollLeft, top: stage.scrollTop };
      return;
    }
    if (event.button !== 0) return;
    if (t === 'brush' || t === 'eraser') {
      const r = t === 'eraser' ? 0 : region();
      module._studio_begin();
      module._studio_brush(p.x, p.y, p.x, p.y, size(), r);
      gesture = { kind: 'brush', region: r, last: p };
      showMask();
    } else if (t === 'fill') {
      module._studio_begin();
      module._studio_fill(Math.floor(p.x), Math.floor(p.y), region());
      commit();
    } else if (t === 'wand') {
      module._studio_begin();
      const tolerance = Number($('tolerance').value);
      module._studio_wand(Math.floor(p.x), Math.floor(p.y), tolerance, region());
      gesture = { kind: 'wand', start: p, screenX: event.clientX, screenY: event.clientY, moved: false };
      showMask();
    } else if (t === 'line') {
      module._studio_begin();
      gesture = { kind: 'line', row: Math.round(p.y) };
      module._studio_below(gesture.row, region());
      showMask();
      drawGuide();
    } else if (t === 'lasso') {
      const first = lasso[0];
      const near = first && Math.hypot(first.x - p.x, first.y - p.y) * zoom < 8;
      if (near && lasso.length >= 3) {
        closeLasso();
        return;
      }
      lasso.push(p);
      gesture = { kind: 'lasso', dragged: false };
      drawGuide();
    }
  });

  guide.addEventListener('pointermove', (event) => {
    if (!gesture) return;
    const p = pictureAt(event);
    if (gesture.kind === 'pan') {
      stage.scrollLeft = gesture.left - (event.clientX - gesture.x);
      stage.scrollTop = gesture.top - (event.clientY - gesture.y);
    } else if (gesture.kind === 'brush') {
      module._studio_brush(gesture.last.x, gesture.last.y, p.x, p.y, size(), gesture.region);
      gesture.last = p;
      showMask();
    } else if (gesture.kind === 'wand') {
      // The tolerance follows the mouse: its distance from where the wand started, in screen pixels.
      const tolerance = Math.min(255, Math.round(Math.hypot(event.clientX - gesture.screenX, event.clientY - gesture.screenY)));
      module._studio_revert();
      module._studio_wand(Math.floor(gesture.start.x), Math.floor(gesture.start.y), tolerance, region());
      $('tolerance').value = tolerance;
      $('tolerance-value').textContent = tolerance;
      showMask();
    } else if (gesture.kind === 'line') {
      gesture.row = Math.round(p.y);
      module._studio_revert();
      module._studio_below(gesture.row, region());
      showMask();
      drawGuide();
    } else if (gesture.kind === 'lasso') {
      const last = lasso[lasso.length - 1];
      if (Math.hypot(last.x - p.x, last.y - p.y) * zoom >= 3) {
        lasso.push(p);
        gesture.dragged = true;
        drawGuide();
      }
    }
  });

  guide.addEventListener('pointerup', () => {
    if (!gesture) return;
    const done = gesture;
    gesture = null;
    if (done.kind === 'brush' || done.kind === 'wand' || done.kind === 'line') {
      commit();
      drawGuide();
    } else if (done.kind === 'lasso' && done.dragged) {
      closeLasso();  // a freehand lasso closes when the mouse is let go
    }
  });
  guide.addEventListener('dblclick', () => { if (tool() === 'lasso') closeLasso(); });

  function undo() {
    if (width !== 0 && module._studio_undo() === 1) commit();
  }
  function redo() {
    if (width !== 0 && module._studio_redo() === 1) commit();
  }
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  for (const id of ['size', 'tolerance']) {
    $(id).addEventListener('input', () => { $(id + '-value').textContent = $(id).value; });
  }
  $('opacity').addEventListener('input', () => { overlay.style.opacity = $('opacity').value / 100; });
  for (const input of document.querySelectorAll('input[name=tool]')) {
    input.addEventListener('change', () => {
      stage.classList.toggle('hand', tool() === 'hand');
      lasso = [];
      drawGuide();
    });
  }

  const keys = { b: 'brush', e: 'eraser', l: 'lasso', f: 'fill', w: 'wand', h: 'line' };
  document.addEventListener('keydown', (event) => {
    const target = event.target;
    if ((target.tagName === 'INPUT' && target.type !== 'radio') || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT') return;
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && key === 'z') {
      event.preventDefault();
      if (event.shiftKey) redo(); else undo();
    } else if ((event.ctrlKey || event.metaKey) && key === 'y') {
      event.preventDefault();
      redo();
    } else if (event.ctrlKey || event.metaKey || event.altKey) {
      return;
    } else if (key === ' ') {
      spaceHeld = true;
      event.preventDefault();
    } else if (keys[key]) {
      document.querySelector('input[name=tool][value=' + keys[key] + ']').checked = true;
    } else if ('1234'.includes(key) && key.length === 1) {
      document.querySelector('input[name=region][value="' + key + '"]').checked = true;
    } else if (key === '+' || key === '=') {
      setZoom(zoom * 1.25);
    } else if (key === '-') {
      setZoom(zoom / 1.25);
    } else if (key === '0') {
      zoomToFit();
    } else if (key === 'enter' && tool() === 'lasso') {
      closeLasso();
    } else if (key === 'escape') {
      lasso = [];
      drawGuide();
    }
  });
  document.addEventListener('keyup', (event) => { if (event.key === ' ') spaceHeld = false; });

  // ---- tuning: the wave record of the chosen region, the weather, the texts ----

  // Field numbers as the module has them; the sliders' ends are what makes sense on screen (the
  // boxes beside them take any value the format allows, and the module refuses the others).
  const waveFields = [
    { field: 0, name: 'Amplitude', label: 'Amplitude', min: 0, max: 50 },
    { field: 1, name: 'WaveCount', label: 'Wave count', min: 0, max: 100 },
    { field: 2, name: 'Speed', label: 'Speed', min: 0, max: 100 },
    { field: 8, name: 'Period', label: 'Period', min: 1, max: 720 },
    { field: 9, name: 'Jitter', label: 'Jitter', min: 0, max: 40 },
    { field: 3, name: 'Direction', label: 'Crests travel down', flag: true },
    { field: 4, name: 'HorzRipple', label: 'Sideways ripple', flag: true },
    { field: 5, name: 'VertRipple', label: 'Vertical ripple', flag: true },
    { field: 6, name: 'Perspective', label: 'Perspective', flag: true },
    { field: 7, name: 'Reflection', label: 'Reflection', flag: true },
  ];
  const weatherFields = [
    { field: 1, name: 'Count', label: 'Count', min: 0, max: 1000 },
    { field: 2, name: 'SpeedIndex', label: 'Speed', min: 0, max: 20 },
    { field: 3, name: 'Angle', label: 'Angle (rain)', min: 0, max: 180 },
    { field: 4, name: 'DropLength', label: 'Drop length', min: 0, max: 60 },
    { field: 5, name: 'Opacity', label: 'Opacity', min: 0, max: 10 },
  ];

  // One slider with a number box, or one switch; `set` returns false when the module refused.
  function control(parent, setting, get, set) {
    const row = document.createElement('label');
    row.dataset.field = setting.name;
    if (setting.flag) {
      row.className = 'switch';
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.addEventListener('change', () => set(box.checked ? 1 : 0));
      row.append(box, ' ' + setting.label);
      parent.append(row);
      return { refresh: () => { box.checked = get() !== 0; } };
    }
    row.className = 'slider';
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.min = setting.min;
    slider.max = setting.max;
    const number = document.createElement('input');
    number.type = 'number';
    row.append(setting.label, slider, number);
    const apply = (value) => {
      const ok = set(Math.trunc(Number(value)));
      number.classList.toggle('rejected', !ok);
      const stored = get();
      slider.value = stored;
      if (ok) number.value = stored;
    };
    slider.addEventListener('input', () => apply(slider.value));
    number.addEventListener('change', () => apply(number.value));
    parent.append(row);
    return { refresh: () => { const v = get(); slider.value = v; number.value = v; number.classList.remove('rejected'); } };
  }

  const waveControls = waveFields.map((setting) => control($('wave-controls'), setting,
    () => module._studio_wave(region() - 1, setting.field),
    (value) => module._studio_set_wave(region() - 1, setting.field, value) === 1));
  const weatherControls = weatherFields.map((setting) => control($('weather-controls'), setting,
    () => module._studio_weather(setting.field),
    (value) => module._studio_set_weather(setting.field, value) === 1));
  $('weather-kind').addEventListener('change', () => {
    module._studio_set_weather(0, Number($('weather-kind').value));
    refreshTuning();
  });

  function refreshTuning() {
    $('tune-region').textContent = region();
    for (const c of waveControls.concat(weatherControls)) c.refresh();
    $('weather-kind').value = String(module._studio_weather(0));
  }
  for (const input of document.querySelectorAll('input[name=region]')) input.addEventListener('change', refreshTuning);

  function setTexts() {
    const ok = withString($('title').value, (title) =>
      withString($('description').value, (description) => module._studio_set_texts(title, description)));
    for (const id of ['title', 'description']) $(id).classList.toggle('rejected', ok !== 1);
    if (ok !== 1) say(module.UTF8ToString(module._studio_error()).replace(/^./, (c) => c.toUpperCase()) + ': the last change is not kept.', true);
  }
  $('title').addEventListener('input', setTexts);
  $('description').addEventListener('input', setTexts);

  // ---- sounds: the list is the module's; Web Audio plays what its schedule asks ----

  const playModes = ['loop from the start', 'random waits (min to max s)', 'every min s'];
  const soundFields = [['PlayMode', 0], ['MinInterval', 1], ['MaxInterval', 2]];

  function refreshSounds() {
    const list = $('sounds');
    list.replaceChildren();
    const count = module._studio_sound_count();
    for (let i = 0; i < count; i += 1) {
      const item = document.createElement('li');
      item.dataset.sound = i;
      const name = document.createElement('span');
      name.textContent = module.UTF8ToString(module._studio_sound_name(i));
      const mode = document.createElement('select');
      mode.dataset.field = 'PlayMode';
      playModes.forEach((text, value) => mode.add(new Option(text, String(value))));
      mode.value = String(module._studio_sound(i, 0));
      mode.addEventListener('change', () => module._studio_set_sound(i, 0, Number(mode.value)));
      item.append(name, mode);
      for (const [field, number] of soundFields.slice(1)) {
        const box = document.createElement('input');
        box.type = 'number';
        box.min = 0;
        box.dataset.field = field;
        box.title = field === 'MinInterval' ? 'Min interval (s)' : 'Max interval (s)';
        box.value = module._studio_sound(i, number);
        box.addEventListener('change', () => {
          const ok = module._studio_set_sound(i, number, Math.trunc(Number(box.value))) === 1;
          box.classList.toggle('rejected', !ok);
          if (ok) box.value = module._studio_sound(i, number);
        });
        item.append(box);
      }
      const remove = document.createElement('button');
      remove.textContent = 'Remove';
      remove.addEventListener('click', () => {
        module._studio_remove_sound(i);
        refreshSounds();
      });
      item.append(remove);
      list.append(item);
    }
    document.body.dataset.sounds = String(count);
  }

  function addSound(bytes, name) {
    if (withBytes(bytes, name, module._studio_add_sound) !== 1) {
      failure();
      return;
    }
    refreshSounds();
    say('Sound ' + name + ' added.');
  }

  $('add-sound').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || width === 0) return;
    const bytes = await readFile(file);
    if (bytes) addSound(bytes, file.name);
  });

  // The eight channels: each holds a decoded clip, and, like the players' channels, a Play on a
  // playing channel lets it go on and a stopped one resumes where it stopped.
  let audio = null;
  const channels = [];
  let played = 0;
  function channel(k) {
    if (!channels[k]) channels[k] = { buffer: null, source: null, offset: 0, startedAt: 0, wanted: null };
    return channels[k];
  }
  function silence(c) {
    if (!c.source) return;
    const elapsed = audio.currentTime - c.startedAt + c.offset;
    c.offset = c.buffer ? elapsed % c.buffer.duration : 0;
    c.source.onended = null;
    c.source.stop();
    c.source = null;
  }
  // Starts the play the channel was asked for, once its clip is decoded.
  function sound(c) {
    if (!c.wanted || !c.buffer || c.source) return;
    const gain = audio.createGain();
    gain.gain.value = Math.pow(10, c.wanted.volume / 2000);  // hundredths of a decibel
    const source = audio.createBufferSource();
    source.buffer = c.buffer;
    source.loop = c.wanted.loop;
    source.connect(gain).connect(audio.destination);
    source.onended = () => { if (c.source === source) { c.source = null; c.offset = 0; } };
    source.start(0, c.offset);
    c.source = source;
    c.startedAt = audio.currentTime;
    c.wanted = null;
  }
  function playRequests() {
    const count = module._studio_command_count();
    if (count === 0) return;
    const words = new Int32Array(module.HEAPU8.buffer, module._studio_commands(), count * 3).slice();
    module._studio_commands_taken();
    for (let i = 0; i < count; i += 1) {
      const [kind, k, volume] = words.subarray(3 * i, 3 * i + 3);
      const c = channel(k);
      if (kind === 0) {
        const at = module._studio_clip(k);
        const clip = module.HEAPU8.slice(at, at + module._studio_clip_size(k));
        if (audio) silence(c);
        c.buffer = null;
        c.offset = 0;
        c.wanted = null;
        if (audio) {
          audio.decodeAudioData(clip.buffer).then((b) => {
            c.buffer = b;
            sound(c);  // a play asked for before the clip was decoded
          }, () => {});
        }
      } else if (kind === 1) {
        c.wanted = null;
        if (audio) silence(c);
      } else {
        played += 1;
        document.body.dataset.played = String(played);
        if (!audio) continue;
        if (c.source) {
          c.source.loop = kind === 3;
        } else {
          c.wanted = { loop: kind === 3, volume };
          sound(c);
        }
      }
    }
  }

  $('sound-on').addEventListener('change', () => {
    const on = $('sound-on').checked;
    if (on && !audio) {
      try {
        audio = new AudioContext();
      } catch (e) {
        say('This browser cannot play sound (' + e.message + '); the sounds are still kept in the scene.', true);
      }
    }
    if (!on && audio) for (const c of channels) if (c) silence(c);
    module._studio_sound_on(on ? 1 : 0);
    playRequests();
  });

  // ---- the mask as a PNG, the project file ----

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  $('export-mask').addEventListener('click', () => {
    if (width === 0) return;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    const pixels = context.createImageData(width, height);
    const mask = module._studio_mask_picture();
    pixels.data.set(module.HEAPU8.subarray(mask, mask + width * height * 4));
    context.putImageData(pixels, 0, 0);
    canvas.toBlob((blob) => download(blob, 'mask.png'), 'image/png');
  });

  $('export-project').addEventListener('click', () => {
    if (width === 0) return;
    const file = module._studio_project_file();
    const bytes = module.HEAPU8.slice(file, file + module._studio_buffer_size());
    download(new Blob([bytes], { type: 'application/octet-stream' }), sceneName + '.qvp');
  });

  $('export-zip').addEventListener('click', () => {
    if (width === 0) return;
    const file = module._studio_scene_zip();
    const bytes = module.HEAPU8.slice(file, file + module._studio_buffer_size());
    download(new Blob([bytes], { type: 'application/zip' }), sceneName + '.zip');
    say('Downloaded ' + sceneName + '.zip: unzipped, calmora pack takes its scene.ini.');
  });

  // A finished screensaver: the bare player served beside the page (players/), with the scene
  // appended by the module as `calmora pack --player` appends it.
  async function exportOnto(player, name, note) {
    if (width === 0) return;
    let bytes;
    try {
      const response = await fetch('players/' + player);
      if (!response.ok) throw new Error('HTTP ' + response.status);
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      say('The bare player ' + player + ' is not served beside this page (' + e.message +
          '): run calmora studio from a build that made it, or put it in players/.', true);
      return;
    }
    const packed = withBytes(bytes, player, (data, length) => module._studio_pack_onto(data, length));
    const size = module._studio_buffer_size();
    if (size === 0) {
      failure(player + ': ');
      return;
    }
    download(new Blob([module.HEAPU8.slice(packed, packed + size)], { type: 'application/octet-stream' }), name);
    say('Downloaded ' + name + '. ' + note);
  }
  async function served(name) {
    const response = await fetch('players/' + name);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  async function gzip(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The Linux package as `calmora pack --deb` makes it: the module writes the tars and the `ar`
  // archive, the browser gzips.
  $('export-deb').addEventListener('click', async () => {
    if (width === 0) return;
    let player;
    let depends;
    try {
      player = await served('calmora-player');
      depends = new TextDecoder().decode(await served('calmora-player.depends'));
    } catch (e) {
      say('The bare Linux player and its Depends are not served beside this page (' + e.message +
          '): run calmora studio from a build that made them.', true);
      return;
    }
    const mtime = Math.floor(Date.now() / 1000);
    const made = withBytes(player, depends, (data, length, dependsPtr) =>
      withString(sceneName, (namePtr) => module._studio_deb_tars(data, length, dependsPtr, namePtr, mtime)));
    if (made !== 1) {
      failure('calmora-player: ');
      return;
    }
    const tar = (which) => module.HEAPU8.slice(module._studio_deb_tar(which), module._studio_deb_tar(which) + module._studio_deb_tar_size(which));
    const control = await gzip(tar(0));
    const data = await gzip(tar(1));
    const deb = withBytes(control, '', (controlPtr) => withBytes(data, '', (dataPtr) => {
      const at = module._studio_deb(controlPtr, control.length, dataPtr, data.length, mtime);
      return module.HEAPU8.slice(at, at + module._studio_buffer_size());
    }));
    download(new Blob([deb], { type: 'application/vnd.debian.binary-package' }), sceneName + '.deb');
    say('Downloaded ' + sceneName + '.deb: sudo apt install ./' + sceneName + '.deb, then choose it in XScreenSaver.');
  });

  $('export-scr').addEventListener('click', () => exportOnto('calmora.scr', sceneName + '.scr',
    'On Windows: right-click it and choose Install (or Test).'));
  $('export-linux').addEventListener('click', () => exportOnto('calmora-player', sceneName,
    'It needs SDL2 and GTK 3 (on Debian: libsdl2-2.0-0, libsdl2-mixer-2.0-0, libgtk-3-0) and the execute bit: chmod +x ' + sceneName + '.'));

  // A mask PNG's colours as stored: the browser decodes it without colour management, and the
  // module refuses any pixel that is not one of the five colours.
  // The mask is decoded by the module as `calmora pack` decodes it: a browser would apply the
  // file's gamma or colour profile and shift the region colours.
  $('import-mask').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || width === 0) return;
    const bytes = await readFile(file);
    if (!bytes) return;
    const ok = withBytes(bytes, file.name, module._studio_import_mask);
    if (ok !== 1) {
      failure();
      return;
    }
    commit();
    say('Mask ' + file.name + ' imported.');
  });

  CalmoraStudio().then((instance) => {
    module = instance;
    say('Open a photo (JPEG or PNG) or a scene to start.');
    document.body.dataset.ready = '1';
  }, (error) => say('The engine did not load: ' + error, true));
})();
