// Moves the view: the stage scrolls with the mouse. Also the middle button's and the space bar's
// tool, whatever tool is chosen.
import { stage } from '../view.js';

let from = null;

export const hand = {
  cursor: 'grab',
  press(point, event) {
    from = { x: event.clientX, y: event.clientY, left: stage.scrollLeft, top: stage.scrollTop };
    return true;
  },
  move(point, event) {
    stage.scrollLeft = from.left - (event.clientX - from.x);
    stage.scrollTop = from.top - (event.clientY - from.y);
  },
  release() {},
};
