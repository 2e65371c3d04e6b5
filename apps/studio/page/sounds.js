// The scene's sounds: the list is the module's, each with its play mode and intervals as the
// field table has them.
import { studio } from './bridge.js';
import { $, say, sayFailure } from './page.js';
import { isOpen } from './preview.js';
import { readFile } from './files.js';
import { choiceSelect } from './panel.js';

// A number field's box; `set` returns false when the module refused the value.
function numberBox(field, get, set) {
  const box = document.createElement('input');
  box.type = 'number';
  box.min = field.Min;
  box.dataset.field = field.Name;
  box.title = field.Label;
  box.value = get();
  box.addEventListener('change', () => {
    const ok = set(Math.trunc(Number(box.value)));
    box.classList.toggle('rejected', !ok);
    if (ok) box.value = get();
  });
  return box;
}

function soundItem(index, fields) {
  const item = document.createElement('li');
  item.dataset.sound = index;
  const name = document.createElement('span');
  name.textContent = studio.soundName(index);
  item.append(name);
  fields.forEach((field, number) => {
    if (field.Kind === 'choice') {
      const select = choiceSelect(field);
      select.value = String(studio.sound(index, number));
      select.addEventListener('change', () => studio.setSound(index, number, Number(select.value)));
      item.append(select);
    } else {
      item.append(numberBox(field, () => studio.sound(index, number), (value) => studio.setSound(index, number, value)));
    }
  });
  const remove = document.createElement('button');
  remove.textContent = 'Remove';
  remove.addEventListener('click', () => {
    studio.removeSound(index);
    refreshSounds();
  });
  item.append(remove);
  return item;
}

export function refreshSounds() {
  const fields = studio.fieldTable().Sound;
  const list = $('sounds');
  list.replaceChildren();
  const count = studio.soundCount();
  for (let i = 0; i < count; i += 1) list.append(soundItem(i, fields));
  document.body.dataset.sounds = String(count);
}

export function addSound(bytes, name) {
  if (!studio.addSound(bytes, name)) {
    sayFailure();
    return;
  }
  refreshSounds();
  say('Sound ' + name + ' added.');
}

$('add-sound').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file || !isOpen()) return;
  const bytes = await readFile(file);
  if (bytes) addSound(bytes, file.name);
});
