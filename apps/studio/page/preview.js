// The three canvases over each other: the engine's frame, the mask's colours, and the tools' guide
// lines. Pictures are decoded by the module, never by the browser, so the preview shows what the
// players show.
import { studio } from './bridge.js';
import { $ } from './page.js';

export const previewCanvas = $('preview');
export const overlayCanvas = $('overlay');
export const guideCanvas = $('guide');
const previewContext = previewCanvas.getContext('2d');
const overlayContext = overlayCanvas.getContext('2d');

// The open picture's size; 0 x 0 until a scene is open.
export const picture = { width: 0, height: 0 };
export const isOpen = () => picture.width !== 0;
let image = null;

// Takes the module's picture size, after opening or turning.
export function resizeCanvases() {
  picture.width = studio.width();
  picture.height = studio.height();
  for (const canvas of [previewCanvas, overlayCanvas, guideCanvas]) {
    canvas.width = picture.width;
    canvas.height = picture.height;
  }
  image = previewContext.createImageData(picture.width, picture.height);
}

// While held, the still photo stands in the preview instead of the frames ("before / after").
let still = false;
export function holdStill(on) {
  still = on;
  if (!isOpen()) return;
  if (!on) {
    drawFrame(true);
    return;
  }
  image.data.set(studio.still());
  previewContext.putImageData(image, 0, 0);
}

// Only the rows the engine changed reach the canvas, straight from the module's memory; `whole`
// puts every row (after the canvas showed something else).
export function drawFrame(whole) {
  if (!isOpen() || still) return;
  const [first, last] = whole ? [0, picture.height - 1] : studio.changedRows();
  if (first > last) return;
  previewContext.putImageData(studio.frameImage(), 0, 0, 0, first, picture.width, last - first + 1);
}

export function showMask() {
  if (!isOpen()) return;
  const pixels = overlayContext.createImageData(picture.width, picture.height);
  pixels.data.set(studio.overlay());
  overlayContext.putImageData(pixels, 0, 0);
}

// The picture point under the mouse, in picture pixels as fractions (pixel x's centre is x + 0.5).
export function pictureAt(event) {
  const box = guideCanvas.getBoundingClientRect();
  return { x: (event.clientX - box.left) * picture.width / box.width, y: (event.clientY - box.top) * picture.height / box.height };
}
