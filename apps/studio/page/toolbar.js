// The tool bar's buttons and sliders that are not tools.
import { $ } from './page.js';
import { overlayCanvas } from './preview.js';
import { undo, redo } from './edits.js';

$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
for (const id of ['size', 'tolerance']) {
  $(id).addEventListener('input', () => { $(id + '-value').textContent = $(id).value; });
}
$('opacity').addEventListener('input', () => { overlayCanvas.style.opacity = $('opacity').value / 100; });
