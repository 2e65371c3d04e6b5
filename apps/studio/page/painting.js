// The mouse on the picture, handed to the chosen tool. A tool is { cursor, press(point, event),
// move(point, event), release() } with finish() and cancel() where it has corners to close or
// forget, and a hint, said on the status line when it is chosen, where it has a use the mouse
// alone does not show (a key held); press returns true when the tool follows the mouse until it
// is let go. Points are picture pixels (pictureAt).
import { chosenTool, say } from './page.js';
import { guideCanvas, isOpen, pictureAt } from './preview.js';
import { drawGuide } from './guide.js';
import { brush } from './tools/brush.js';
import { eraser } from './tools/eraser.js';
import { lasso } from './tools/lasso.js';
import { fill } from './tools/fill.js';
import { wand } from './tools/wand.js';
import { line } from './tools/line.js';
import { hand } from './tools/hand.js';

// By the value of the tool's radio button.
const tools = { brush, eraser, lasso, fill, wand, line, hand };
let panKeyHeld = false;
let active = null;  // the tool the pressed mouse is working

export function holdPanKey(held) {
  panKeyHeld = held;
}

const currentTool = () => tools[chosenTool()];

// Forgets the tools' unfinished shapes.
export function cancelTools() {
  for (const tool of Object.values(tools)) if (tool.cancel) tool.cancel();
  drawGuide();
}

export function finishTool() {
  const tool = currentTool();
  if (tool.finish) tool.finish();
}

guideCanvas.addEventListener('pointerdown', (event) => {
  if (!isOpen()) return;
  guideCanvas.setPointerCapture(event.pointerId);
  const point = pictureAt(event);
  // The middle button and the space bar move the view whatever the tool.
  const tool = event.button === 1 || panKeyHeld ? hand : currentTool();
  if (tool !== hand && event.button !== 0) return;
  active = tool.press(point, event) ? tool : null;
});

guideCanvas.addEventListener('pointermove', (event) => {
  if (active) active.move(pictureAt(event), event);
});

guideCanvas.addEventListener('pointerup', () => {
  const done = active;
  active = null;
  if (!done) return;
  done.release();
  // Moving the view paints nothing; the first visit's steps wait for a stroke.
  if (done !== hand) guideCanvas.dispatchEvent(new Event('painted'));
});

guideCanvas.addEventListener('dblclick', finishTool);

for (const input of document.querySelectorAll('input[name=tool]')) {
  input.addEventListener('change', () => {
    const tool = currentTool();
    guideCanvas.style.cursor = tool.cursor;
    if (tool.hint) say(tool.hint);
    cancelTools();
  });
}
