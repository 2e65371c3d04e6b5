// The connected colours near the clicked one. Dragging sets the tolerance: the mouse's distance
// from where the wand started, in screen pixels, so the author sees the area grow.
import { studio } from '../bridge.js';
import { $, chosenRegion } from '../page.js';
import { showMask } from '../preview.js';
import { commit } from '../edits.js';
import { cleanUnder } from '../selecting.js';
import { drawGuide } from '../guide.js';

let start = null;

export const wand = {
  cursor: 'crosshair',
  press(point, event) {
    studio.begin();
    studio.wand(Math.floor(point.x), Math.floor(point.y), Number($('tolerance').value), chosenRegion(), cleanUnder());
    start = { x: Math.floor(point.x), y: Math.floor(point.y), screenX: event.clientX, screenY: event.clientY };
    showMask();
    return true;
  },
  move(point, event) {
    const tolerance = Math.min(255, Math.round(Math.hypot(event.clientX - start.screenX, event.clientY - start.screenY)));
    studio.revert();
    studio.wand(start.x, start.y, tolerance, chosenRegion(), cleanUnder());
    $('tolerance').value = tolerance;
    $('tolerance-value').textContent = tolerance;
    showMask();
  },
  release() {
    commit();
    drawGuide();
  },
};
