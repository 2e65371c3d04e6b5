// Corners clicked one by one and closed on the first (or by finish(): a double click, Enter), or
// a freehand path dragged and closed when the mouse is let go; cancel() forgets the corners.
import { studio } from '../bridge.js';
import { chosenRegion } from '../page.js';
import { commit } from '../edits.js';
import { addGuideLayer, drawGuide, strokePath } from '../guide.js';
import { currentZoom } from '../view.js';

let corners = [];  // picture pixels
let dragged = false;

addGuideLayer((guide) => {
  if (corners.length > 0) strokePath(guide, corners);
});

// Screen pixels between two picture points.
const apart = (a, b) => Math.hypot(a.x - b.x, a.y - b.y) * currentZoom();

function close() {
  if (corners.length >= 3) {
    studio.begin();
    studio.polygon(corners, chosenRegion());
    commit();
  }
  corners = [];
  drawGuide();
}

export const lasso = {
  cursor: 'crosshair',
  press(point) {
    if (corners.length >= 3 && apart(corners[0], point) < 8) {
      close();
      return false;
    }
    corners.push(point);
    dragged = false;
    drawGuide();
    return true;
  },
  move(point) {
    // Escape may have forgotten the corners while the button is still down.
    if (corners.length === 0) return;
    if (apart(corners[corners.length - 1], point) >= 3) {
      corners.push(point);
      dragged = true;
      drawGuide();
    }
  },
  release() {
    if (dragged) close();
  },
  finish: close,
  cancel() {
    corners = [];
    dragged = false;
    drawGuide();
  },
};
