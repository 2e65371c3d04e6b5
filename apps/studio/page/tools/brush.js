// A round brush of the chosen size along the mouse's path, in the chosen region; the stroke
// reaches the engine when the mouse is let go.
import { studio } from '../bridge.js';
import { brushSize, chosenRegion } from '../page.js';
import { showMask } from '../preview.js';
import { commit } from '../edits.js';
import { drawGuide } from '../guide.js';

// regionOf(): the region a stroke paints (0 is land), read when it starts.
export function roundBrush(regionOf) {
  let region = 0;
  let last = null;
  return {
    cursor: 'crosshair',
    press(point) {
      region = regionOf();
      studio.begin();
      studio.brush(point, point, brushSize(), region);
      last = point;
      showMask();
      return true;
    },
    move(point) {
      studio.brush(last, point, brushSize(), region);
      last = point;
      showMask();
    },
    release() {
      commit();
      drawGuide();
    },
  };
}

export const brush = roundBrush(chosenRegion);
