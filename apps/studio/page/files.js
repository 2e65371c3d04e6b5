// What a chosen or dropped file holds, told by its first bytes rather than its name.
import { say } from './page.js';

function startsWith(bytes, signature) {
  return bytes.length >= signature.length && signature.every((b, i) => bytes[i] === b);
}

export function isWav(bytes) {
  const text = (from) => String.fromCharCode(...bytes.subarray(from, from + 4));
  return bytes.length >= 12 && text(0) === 'RIFF' && text(8) === 'WAVE';
}

// A photo (JPEG or PNG), a zipped scene folder (a zip's first entry, or an empty zip), else a
// project file or a program carrying a scene: the kinds Bridge.open takes.
export function kindOf(bytes) {
  if (startsWith(bytes, [0xff, 0xd8, 0xff]) || startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'photo';
  if (startsWith(bytes, [0x50, 0x4b, 0x03, 0x04]) || startsWith(bytes, [0x50, 0x4b, 0x05, 0x06])) return 'folder';
  return 'scene';
}

// A file's bytes, or null (and a message naming it) when it cannot be read.
export async function readFile(file) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (e) {
    say(file.name + ' cannot be read (' + e.message + '): choose it again.', true);
    return null;
  }
}
