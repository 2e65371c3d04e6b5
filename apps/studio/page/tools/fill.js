// One region's connected area under the click, up to the photo's strong edges, taken by the
// chosen region at once.
import { studio } from '../bridge.js';
import { chosenRegion } from '../page.js';
import { commit } from '../edits.js';
import { cleanUnder } from '../selecting.js';

export const fill = {
  cursor: 'crosshair',
  press(point) {
    studio.begin();
    studio.fill(Math.floor(point.x), Math.floor(point.y), chosenRegion(), cleanUnder());
    commit();
    return false;
  },
  move() {},
  release() {},
};
