// The open work survives a reload: a moment after each change the scene folder (the module's zip:
// picture, mask, records, texts and clips) is kept in the browser's IndexedDB under the opened
// file's name, and opened again when the page loads. "Start afresh" forgets it. Nothing leaves
// the browser.
import { studio } from './bridge.js';
import { $, say } from './page.js';
import { isOpen } from './preview.js';
import { open, scene } from './open.js';

const database = 'calmora-studio';
const store = 'work';
const key = 'open scene';
const quietMs = 1500;

function request(mode, act) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(database, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(store);
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const db = opening.result;
      const transaction = db.transaction(store, mode);
      const asked = act(transaction.objectStore(store));
      transaction.oncomplete = () => { db.close(); resolve(asked && asked.result); };
      transaction.onerror = () => { db.close(); reject(transaction.error); };
    };
  });
}

let timer = 0;
function keepSoon() {
  if (!isOpen()) return;
  clearTimeout(timer);
  timer = setTimeout(() => {
    const kept = { name: scene.fileName || scene.name, zip: studio.sceneZip() };
    request('readwrite', (s) => s.put(kept, key)).then(() => { $('afresh').hidden = false; },
      (error) => say('This browser did not keep the work (' + error + '); download it to keep it.', false, true));
  }, quietMs);
}

// Every change comes from one of these (a stroke ends, a slider moves, a key undoes...).
for (const type of ['pointerup', 'input', 'change', 'keyup', 'drop']) document.addEventListener(type, keepSoon, true);

// Once the module has loaded: the kept work, opened as it was left.
export async function restoreWork() {
  let kept = null;
  try {
    kept = await request('readonly', (s) => s.get(key));
  } catch (e) {
    return;
  }
  if (!kept || isOpen()) return;
  if (await open(new File([kept.zip], kept.name))) {
    say('Your work on ' + kept.name + ' as you left it. "Start afresh" forgets it.');
    $('afresh').hidden = false;
  }
}

$('afresh').addEventListener('click', async () => {
  clearTimeout(timer);
  await request('readwrite', (s) => s.delete(key)).catch(() => {});
  location.reload();
});
