// The selection's helpers beside the tools: how small a hole or island the wand and the fill
// clean away, moving the chosen region's edge out or in, and proposing the photo's water. Each
// is one step of the mask's undo.
import { studio } from './bridge.js';
import { $, chosenRegion, say } from './page.js';
import { isOpen } from './preview.js';
import { commit } from './edits.js';

export const cleanUnder = () => Math.max(0, Number($('clean-under').value) || 0);

function growBy(sign) {
  if (!isOpen()) return;
  const pixels = Math.max(1, Math.round(Number($('grow-by').value) || 1));
  studio.begin();
  studio.growRegion(chosenRegion(), sign * pixels);
  commit();
}

$('grow').addEventListener('click', () => growBy(1));
$('shrink').addEventListener('click', () => growBy(-1));

$('find-water').addEventListener('click', () => {
  if (!isOpen()) return;
  // The module makes the undo step only when it proposes something: nothing found changes nothing.
  const taken = studio.findWater(chosenRegion());
  if (taken === 0) {
    say('Find water: nothing found. Paint the water with the wand, the fill or the brush.');
    return;
  }
  commit();
  say('Find water: ' + Math.round(taken).toLocaleString('en') + ' pixels proposed as region ' + chosenRegion() + '; undo (Ctrl+Z) takes them back.');
});
