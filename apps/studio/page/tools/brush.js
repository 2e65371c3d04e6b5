// A round brush of the chosen size along the mouse's path, in the chosen region; the stroke
// reaches the engine when the mouse is let go. While Shift is held (read at every move, so it may
// be pressed or let go during a stroke) each piece of the stroke keeps to the photo's edges: a wide
// brush along a shore fills up to it and not over it. Shift because no tool or key of the page
// uses it alone, while Linux desktops take Alt and Super drags for themselves and Ctrl is undo's.
import { studio } from '../bridge.js';
import { brushSize, chosenRegion } from '../page.js';
import { showMask } from '../preview.js';
import { commit } from '../edits.js';
import { drawGuide } from '../guide.js';

// regionOf(): the region a stroke paints (0 is land), read when it starts; name: the tool's, for
// the status line.
export function roundBrush(regionOf, name) {
  let region = 0;
  let last = null;
  return {
    cursor: 'crosshair',
    hint: name + ': hold Shift to keep to the photo\'s edges.',
    press(point, event) {
      region = regionOf();
      studio.begin();
      studio.brush(point, point, brushSize(), region, event.shiftKey);
      last = point;
      showMask();
      return true;
    },
    move(point, event) {
      studio.brush(last, point, brushSize(), region, event.shiftKey);
      last = point;
      showMask();
    },
    release() {
      commit();
      drawGuide();
    },
  };
}

export const brush = roundBrush(chosenRegion, 'Brush');
