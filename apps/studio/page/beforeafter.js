// "Before / after": the still photo in the preview while the button or the O key is held, the
// water moving again when it is let go. O is no tool's key (see keys.js).
import { $ } from './page.js';
import { holdStill } from './preview.js';
import { typedIntoBox } from './keys.js';

export const beforeAfterKey = 'o';

const button = $('before-after');
button.addEventListener('pointerdown', () => holdStill(true));
for (const end of ['pointerup', 'pointerleave', 'blur']) button.addEventListener(end, () => holdStill(false));
// The keyboard's own press of the button (Enter or Space) shows it for as long as it is held.
button.addEventListener('keydown', (event) => { if (event.key === ' ' || event.key === 'Enter') holdStill(true); });
button.addEventListener('keyup', () => holdStill(false));

document.addEventListener('keydown', (event) => {
  if (typedIntoBox(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key.toLowerCase() === beforeAfterKey) holdStill(true);
});
document.addEventListener('keyup', (event) => {
  if (event.key.toLowerCase() === beforeAfterKey) holdStill(false);
});
window.addEventListener('blur', () => holdStill(false));
