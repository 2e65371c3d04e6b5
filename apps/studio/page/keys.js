// The keyboard: tools, regions, zoom, undo and redo, and the space bar that moves the view while
// held. Keys typed into the panel's boxes are theirs.
import { undo, redo } from './edits.js';
import { zoomIn, zoomOut, zoomToFit } from './view.js';
import { cancelTools, finishTool, holdPanKey } from './painting.js';

const toolKeys = { b: 'brush', e: 'eraser', l: 'lasso', f: 'fill', w: 'wand', h: 'line' };

export function typedIntoBox(target) {
  return (target.tagName === 'INPUT' && target.type !== 'radio') || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT';
}

document.addEventListener('keydown', (event) => {
  if (typedIntoBox(event.target)) return;
  const key = event.key.toLowerCase();
  const command = event.ctrlKey || event.metaKey;
  if (command && key === 'z') {
    event.preventDefault();
    if (event.shiftKey) redo(); else undo();
  } else if (command && key === 'y') {
    event.preventDefault();
    redo();
  } else if (command || event.altKey) {
    return;
  } else if (key === ' ') {
    holdPanKey(true);
    event.preventDefault();
  } else if (toolKeys[key]) {
    // A click, not `checked`: what follows the choice (the cursor, a tool's corners given up)
    // hears the change as it does from the mouse.
    document.querySelector('input[name=tool][value=' + toolKeys[key] + ']').click();
  } else if ('1234'.includes(key) && key.length === 1) {
    document.querySelector('input[name=region][value="' + key + '"]').click();
  } else if (key === '+' || key === '=') {
    zoomIn();
  } else if (key === '-') {
    zoomOut();
  } else if (key === '0') {
    zoomToFit();
  } else if (key === 'enter') {
    finishTool();
  } else if (key === 'escape') {
    cancelTools();
  }
});
document.addEventListener('keyup', (event) => { if (event.key === ' ') holdPanKey(false); });
