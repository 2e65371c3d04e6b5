// Renders frames of a scene with the studio's WebAssembly module under node, as `calmora render`
// renders them (the given seed, a fake clock standing at 0 through Prepare and moving MS before
// each step), and writes them one after the other as 8-bit RGB to OUT.
// MODULE names the module (calmora-studio; calmora-studio-simd is the build with SIMD).
// Usage: node wasm_frames.js STUDIO_DIR SCENE OUT --frames N [--seed S] [--step-ms MS] [--module MODULE]
'use strict';
const fs = require('fs');
const path = require('path');

function option(args, name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
}

async function main() {
  const args = process.argv.slice(2);
  const [studioDir, scene, out] = args;
  const frames = option(args, '--frames', 1);
  const seed = option(args, '--seed', 1);
  const stepMs = option(args, '--step-ms', 32);
  const moduleAt = args.indexOf('--module');
  const moduleName = moduleAt >= 0 ? args[moduleAt + 1] : 'calmora-studio';
  const factory = require(path.resolve(studioDir, moduleName + '.js'));
  // Emscripten's loader would fetch() the module by its file path under a node that has fetch.
  const m = await factory({ wasmBinary: fs.readFileSync(path.resolve(studioDir, moduleName + '.wasm')) });

  const bytes = fs.readFileSync(scene);
  const data = m._malloc(bytes.length);
  m.HEAPU8.set(bytes, data);
  const name = path.basename(scene);
  const namePtr = m._malloc(m.lengthBytesUTF8(name) + 1);
  m.stringToUTF8(name, namePtr, m.lengthBytesUTF8(name) + 1);
  const isJpeg = bytes[0] === 0xff && bytes[1] === 0xd8;
  const opened = (isJpeg ? m._studio_open_photo : m._studio_open_scene)(data, bytes.length, namePtr);
  m._free(data);
  m._free(namePtr);
  if (opened !== 1) {
    console.error('wasm_frames: ' + m.UTF8ToString(m._studio_error()));
    process.exit(1);
  }

  m._studio_start(seed, 0);
  const width = m._studio_width();
  const height = m._studio_height();
  const fd = fs.openSync(out, 'w');
  const rgb = Buffer.alloc(width * height * 3);
  for (let k = 1; k <= frames; ++k) {
    const frame = m._studio_step((k * stepMs) >>> 0);
    const rgba = m.HEAPU8.subarray(frame, frame + width * height * 4);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    fs.writeSync(fd, rgb);
  }
  fs.closeSync(fd);
  console.log(`${width}x${height}, ${frames} frames`);
}

main().catch((e) => {
  console.error('wasm_frames: ' + e);
  process.exit(1);
});
