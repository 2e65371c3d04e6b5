// The one door to the WebAssembly module: every call of its exported functions and every read of
// its memory is here, so the rest of the page deals only in strings, numbers and byte arrays.
// Memory may grow during any call, which replaces the heap's buffer: every read takes HEAPU8
// afresh, after the call that made the result.

export class Bridge {
  constructor(module) {
    this.module = module;
    this.fields = null;
    this.frameView = null;
  }

  // ---- the module's memory ----

  text(address) { return this.module.UTF8ToString(address); }
  // A copy that outlives the next call.
  copy(address, size) { return this.module.HEAPU8.slice(address, address + size); }
  // A view for copying at once (into a canvas); the next call may move the heap.
  view(address, size) { return this.module.HEAPU8.subarray(address, address + size); }
  picture(address) { return this.view(address, this.width() * this.height() * 4); }
  buffer(address) { return this.copy(address, this.module._studio_buffer_size()); }

  // Copies the bytes and a name into the module's memory for the call, and frees them after.
  withBytes(bytes, name, call) {
    const m = this.module;
    const data = m._malloc(Math.max(bytes.length, 1));
    const nameSize = m.lengthBytesUTF8(name) + 1;
    const namePointer = m._malloc(nameSize);
    try {
      m.HEAPU8.set(bytes, data);
      m.stringToUTF8(name, namePointer, nameSize);
      return call(data, bytes.length, namePointer);
    } finally {
      m._free(namePointer);
      m._free(data);
    }
  }

  withString(text, call) {
    const m = this.module;
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    try {
      m.stringToUTF8(text, pointer, size);
      return call(pointer);
    } finally {
      m._free(pointer);
    }
  }

  // ---- the scene and its preview ----

  // kind: 'photo' (JPEG or PNG), 'folder' (a zipped scene folder) or 'scene' (a project file or a
  // program carrying one). False with error() telling why; the open scene stays.
  open(kind, bytes, name) {
    const m = this.module;
    const opener = { photo: m._studio_open_photo, folder: m._studio_open_scene_folder, scene: m._studio_open_scene }[kind];
    return this.withBytes(bytes, name, opener) === 1;
  }
  error() { return this.text(this.module._studio_error()); }
  warning() { return this.text(this.module._studio_warning()); }
  title() { return this.text(this.module._studio_title()); }
  description() { return this.text(this.module._studio_description()); }
  setTexts(title, description) {
    return this.withString(title, (t) => this.withString(description, (d) => this.module._studio_set_texts(t, d))) === 1;
  }
  orientation() { return this.module._studio_orientation(); }
  rotateUpright() { return this.module._studio_rotate_upright() === 1; }
  scaleDown(maxPixels) { return this.module._studio_scale_down(maxPixels) === 1; }
  width() { return this.module._studio_width(); }
  height() { return this.module._studio_height(); }
  start(seed, now) { this.module._studio_start(seed, now); }
  step(now) { this.module._studio_step(now); }
  stepEngine(now) { this.module._studio_step_engine(now); }
  frame() { return this.picture(this.module._studio_frame()); }
  // The frame as an ImageData over the module's memory itself, for putImageData without a copy
  // of ours; made again when the frame moves or memory grows (which detaches the old buffer).
  frameImage() {
    const address = this.module._studio_frame();
    const width = this.width();
    const height = this.height();
    const buffer = this.module.HEAPU8.buffer;
    const kept = this.frameView;
    if (!kept || kept.buffer !== buffer || kept.address !== address || kept.width !== width || kept.height !== height) {
      const bytes = new Uint8ClampedArray(buffer, address, width * height * 4);
      this.frameView = { buffer, address, width, height, image: new ImageData(bytes, width, height) };
    }
    return this.frameView.image;
  }
  // The rows the last step changed, [first, last] (none when first > last).
  changedRows() { return [this.module._studio_changed_first_row(), this.module._studio_changed_last_row()]; }
  still() { return this.picture(this.module._studio_still()); }

  // ---- the mask ----

  overlay() { return this.picture(this.module._studio_overlay()); }
  maskPicture() { return this.picture(this.module._studio_mask_picture()); }
  begin() { this.module._studio_begin(); }
  revert() { this.module._studio_revert(); }
  commit() { this.module._studio_commit(); }
  undo() { return this.module._studio_undo() === 1; }
  redo() { return this.module._studio_redo() === 1; }
  // toEdges: the stroke keeps to the photo's edges (as the fill stops at them).
  brush(from, to, diameter, region, toEdges) { this.module._studio_brush(from.x, from.y, to.x, to.y, diameter, region, toEdges ? 1 : 0); }
  fill(x, y, region, cleanUnder) { this.module._studio_fill(x, y, region, cleanUnder); }
  wand(x, y, tolerance, region, cleanUnder) { this.module._studio_wand(x, y, tolerance, region, cleanUnder); }
  growRegion(region, pixels) { return this.module._studio_grow_region(region, pixels); }
  findWater(region) { return this.module._studio_find_water(region); }
  below(row, region) { this.module._studio_below(row, region); }
  polygon(corners, region) {
    const m = this.module;
    const xy = m._malloc(corners.length * 16);
    const doubles = new Float64Array(m.HEAPU8.buffer, xy, corners.length * 2);
    corners.forEach((p, i) => { doubles[2 * i] = p.x; doubles[2 * i + 1] = p.y; });
    m._studio_polygon(xy, corners.length, region);
    m._free(xy);
  }
  importMask(bytes, name) { return this.withBytes(bytes, name, this.module._studio_import_mask) === 1; }

  // ---- the records (a field's number is its row's index in fieldTable()) ----

  wave(region, field) { return this.module._studio_wave(region, field); }
  setWave(region, field, value) { return this.module._studio_set_wave(region, field, value) === 1; }
  weather(field) { return this.module._studio_weather(field); }
  setWeather(field, value) { return this.module._studio_set_weather(field, value) === 1; }
  sound(index, field) { return this.module._studio_sound(index, field); }
  setSound(index, field, value) { return this.module._studio_set_sound(index, field, value) === 1; }
  fieldTable() {
    if (!this.fields) this.fields = JSON.parse(this.text(this.module._studio_field_table()));
    return this.fields;
  }
  // [{Name, Wave: {field: value...}, Weather: {...} or absent}], by the field table's names.
  presets() { return JSON.parse(this.text(this.module._studio_presets())); }
  applyPreset(region, preset) { return this.module._studio_apply_preset(region, preset) === 1; }

  // ---- sounds ----

  addSound(bytes, name) { return this.withBytes(bytes, name, this.module._studio_add_sound) === 1; }
  removeSound(index) { this.module._studio_remove_sound(index); }
  soundCount() { return this.module._studio_sound_count(); }
  soundName(index) { return this.text(this.module._studio_sound_name(index)); }
  soundOn(on) { this.module._studio_sound_on(on ? 1 : 0); }
  // What the schedule asked of the channels since the last call, taken from the module.
  takeSoundCommands() {
    const m = this.module;
    const count = m._studio_command_count();
    if (count === 0) return [];
    const words = new Int32Array(m.HEAPU8.buffer, m._studio_commands(), count * 3).slice();
    m._studio_commands_taken();
    const commands = [];
    for (let i = 0; i < count; i += 1) commands.push({ kind: words[3 * i], channel: words[3 * i + 1], volume: words[3 * i + 2] });
    return commands;
  }
  clip(channel) { return this.copy(this.module._studio_clip(channel), this.module._studio_clip_size(channel)); }

  // ---- downloads ----

  projectFile() { return this.buffer(this.module._studio_project_file()); }
  sceneZip() { return this.buffer(this.module._studio_scene_zip()); }
  // The player with the scene appended, or null with error() telling why.
  packOnto(player, name) {
    const packed = this.withBytes(player, name, (data, length) => this.module._studio_pack_onto(data, length));
    return this.module._studio_buffer_size() === 0 ? null : this.buffer(packed);
  }
  // The loop video's plan ({Frames, StepMs, FadeFrames, WaterPeriod, Width, Height} or {Error}),
  // the scene fitted to width x height (0, 0: its own size), then its frames one by one (a copy
  // each), then the end.
  loopStart(fps, maxSeconds, width, height) {
    return JSON.parse(this.text(this.module._studio_loop_start(fps, maxSeconds, width, height)));
  }
  loopFrame(width, height) { return this.copy(this.module._studio_loop_frame(), width * height * 4); }
  loopEnd() { this.module._studio_loop_end(); }
  // The web wallpaper's zip from its template and engine (texts), or null when they do not serve.
  webWallpaper(page, engine) {
    const zip = this.withString(page, (p) => this.withString(engine, (e) => this.module._studio_web_wallpaper(p, e)));
    return this.module._studio_buffer_size() === 0 ? null : this.buffer(zip);
  }
  // The Linux package's control and data tars, for the browser to gzip; null with error().
  debianTars(player, depends, name, mtime) {
    const m = this.module;
    const made = this.withBytes(player, depends, (data, length, dependsPointer) =>
      this.withString(name, (namePointer) => m._studio_deb_tars(data, length, dependsPointer, namePointer, mtime)));
    if (made !== 1) return null;
    const tar = (which) => this.copy(m._studio_deb_tar(which), m._studio_deb_tar_size(which));
    return { control: tar(0), data: tar(1) };
  }
  // The gzipped tars in the package's `ar` archive.
  debianPackage(control, data, mtime) {
    return this.withBytes(control, '', (controlPointer) => this.withBytes(data, '', (dataPointer) =>
      this.buffer(this.module._studio_deb(controlPointer, control.length, dataPointer, data.length, mtime))));
  }
}

// The page's one module, once loaded.
export let studio = null;

// The module built with WebAssembly SIMD (the engine's vector paths) where the browser runs it,
// else the plain one. The probe is the smallest module using a SIMD instruction.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0,
  253, 15, 253, 98, 11]);
export const simdModule = () => typeof CalmoraStudioSimd === 'function' && WebAssembly.validate(simdProbe);

export async function loadStudio() {
  /* global CalmoraStudio, CalmoraStudioSimd -- calmora-studio.js and calmora-studio-simd.js, loaded before the page's modules */
  studio = new Bridge(await (simdModule() ? CalmoraStudioSimd() : CalmoraStudio()));
  return studio;
}
