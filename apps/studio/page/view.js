// Zoom and scrolling of the picture inside the stage.
import { $ } from './page.js';
import { picture, isOpen, previewCanvas, overlayCanvas, resizeCanvases } from './preview.js';

export const stage = $('stage');
const view = $('view');
let zoom = 1;

export const currentZoom = () => zoom;

// centreX, centreY: a point in the stage that keeps the picture point under it (the mouse's).
export function setZoom(value, centreX, centreY) {
  const before = zoom;
  zoom = Math.min(Math.max(value, 0.05), 32);
  view.style.width = picture.width * zoom + 'px';
  view.style.height = picture.height * zoom + 'px';
  for (const canvas of [previewCanvas, overlayCanvas]) canvas.style.imageRendering = zoom >= 2 ? 'pixelated' : 'auto';
  if (centreX !== undefined) {
    stage.scrollLeft = (stage.scrollLeft + centreX) * zoom / before - centreX;
    stage.scrollTop = (stage.scrollTop + centreY) * zoom / before - centreY;
  }
  document.body.dataset.zoom = zoom.toFixed(3);
}

export const zoomIn = () => setZoom(zoom * 1.25);
export const zoomOut = () => setZoom(zoom / 1.25);

// The whole picture in the room the panels leave, never enlarged.
export function zoomToFit() {
  if (!isOpen()) return;
  setZoom(Math.min((stage.clientWidth - 32) / picture.width, (stage.clientHeight - 32) / picture.height, 1));
}

// The picture's new size on the canvases, all of it in view.
export function showNewSize() {
  resizeCanvases();
  zoomToFit();
}

$('zoom-in').addEventListener('click', zoomIn);
$('zoom-out').addEventListener('click', zoomOut);
$('zoom-fit').addEventListener('click', zoomToFit);
stage.addEventListener('wheel', (event) => {
  if (!isOpen()) return;
  event.preventDefault();
  const box = stage.getBoundingClientRect();
  setZoom(zoom * (event.deltaY < 0 ? 1.15 : 1 / 1.15), event.clientX - box.left, event.clientY - box.top);
}, { passive: false });
