// The wave presets: named settings for the chosen region ("Still lake", "River"...), set as one
// step that Undo takes back; each option's tooltip and the status line say the values it sets,
// and the panel shows them at once.
import { studio } from './bridge.js';
import { $, say, chosenRegion } from './page.js';
import { isOpen } from './preview.js';
import { showChanges } from './edits.js';

let presets = [];

// "Amplitude 3, Wave count 30, ..." by the field table's labels; flags by name when on.
function describe(record, fields) {
  const parts = [];
  for (const field of fields) {
    const value = record[field.Name];
    if (field.Kind === 'flag') {
      if (value) parts.push(field.Label.toLowerCase());
    } else if (field.Kind === 'choice') {
      parts.push(field.Label.toLowerCase() + ' ' + (field.Choices.find((c) => c.Value === value) || { Label: value }).Label);
    } else {
      parts.push(field.Label.toLowerCase() + ' ' + value);
    }
  }
  return parts.join(', ');
}

export function presetDescription(preset) {
  const table = studio.fieldTable();
  let text = describe(preset.Wave, table.Wave);
  if (preset.Weather) text += '; weather: ' + describe(preset.Weather, table.Weather);
  return text;
}

export function buildPresets() {
  presets = studio.presets();
  const select = $('preset');
  presets.forEach((preset, index) => {
    const option = new Option(preset.Name, String(index));
    option.title = presetDescription(preset);
    select.add(option);
  });
  select.addEventListener('change', () => {
    if (select.value === '') return;
    const index = Number(select.value);
    select.value = '';
    if (!isOpen() || !studio.applyPreset(chosenRegion() - 1, index)) return;
    showChanges();
    say('“' + presets[index].Name + '” on region ' + chosenRegion() + ': ' + presetDescription(presets[index]) +
        '. Undo (Ctrl+Z) takes it back.');
  });
}
