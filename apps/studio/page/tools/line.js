// Every row from a line down, the line following the mouse until it is let go.
import { studio } from '../bridge.js';
import { chosenRegion } from '../page.js';
import { picture, showMask } from '../preview.js';
import { commit } from '../edits.js';
import { addGuideLayer, drawGuide, strokePath } from '../guide.js';

let row = null;  // while the mouse is pressed

function below(point) {
  row = Math.round(point.y);
  studio.below(row, chosenRegion());
  showMask();
  drawGuide();
}

addGuideLayer((guide) => {
  if (row !== null) strokePath(guide, [{ x: 0, y: row }, { x: picture.width, y: row }]);
});

export const line = {
  cursor: 'crosshair',
  press(point) {
    studio.begin();
    below(point);
    return true;
  },
  move(point) {
    studio.revert();
    below(point);
  },
  release() {
    row = null;
    commit();
    drawGuide();
  },
};
