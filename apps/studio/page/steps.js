// A first visit's three steps (open, paint, download), a line of their own below the tool bar so
// that they never cover a control. Each is ticked when done; when all three are, they go and stay
// gone (remembered by the browser). `?steps=off` in the address leaves them out (the tests).
import { $ } from './page.js';
import { isOpen } from './preview.js';

const remembered = 'calmora-studio-steps-done';
const list = $('steps');
const done = new Set();

function tick(step) {
  if (done.has(step)) return;
  done.add(step);
  list.querySelector('[data-step=' + step + ']').classList.add('done');
  if (done.size === 3) {
    list.hidden = true;
    try { localStorage.setItem(remembered, '1'); } catch (e) { /* private windows keep nothing */ }
  }
}

function remember() {
  try { return localStorage.getItem(remembered) === '1'; } catch (e) { return false; }
}

list.hidden = new URLSearchParams(location.search).get('steps') === 'off' || remember();
if (!list.hidden) {
  new MutationObserver(() => { if (document.body.dataset.scene) tick('open'); })
    .observe(document.body, { attributes: true, attributeFilter: ['data-scene'] });
  $('guide').addEventListener('painted', () => tick('paint'));
  for (const button of document.querySelectorAll('[id^=export-]:not(#export-mask)')) {
    button.addEventListener('click', () => { if (isOpen()) tick('download'); });
  }
}
