// One region's connected area under the click, taken by the chosen region at once.
import { studio } from '../bridge.js';
import { chosenRegion } from '../page.js';
import { commit } from '../edits.js';

export const fill = {
  cursor: 'crosshair',
  press(point) {
    studio.begin();
    studio.fill(Math.floor(point.x), Math.floor(point.y), chosenRegion());
    commit();
    return false;
  },
  move() {},
  release() {},
};
