// The page's own elements and choices, and the status line every part reports to.
import { studio } from './bridge.js';

export const $ = (id) => document.getElementById(id);

export function say(text, isError, isWarning) {
  const status = $('status');
  status.textContent = text;
  status.classList.toggle('error', !!isError);
  status.classList.toggle('warning', !!isWarning);
  $('rotate').hidden = true;
}

// The module's reason for the last refusal, said as an error; the open scene is always kept.
export function sayFailure(prefix) {
  say((prefix || '') + studio.error().replace(/\.?$/, '.') + ' Choose another file; the open scene is kept.', true);
}

export const chosenTool = () => document.querySelector('input[name=tool]:checked').value;
export const chosenRegion = () => Number(document.querySelector('input[name=region]:checked').value);
export const brushSize = () => Number($('size').value);
