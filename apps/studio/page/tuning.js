// The tuning beside the picture: the scene's texts, the wave record of the chosen region and the
// weather, their controls made from the module's field table.
import { studio } from './bridge.js';
import { $, say, chosenRegion } from './page.js';
import { recordControls } from './panel.js';

let refreshWave = () => {};
let refreshWeather = () => {};

export function refreshTuning() {
  $('tune-region').textContent = chosenRegion();
  refreshWave();
  refreshWeather();
}

// Once the module has loaded: its field table says what the panel holds.
export function buildTuning() {
  const table = studio.fieldTable();
  refreshWave = recordControls($('wave-controls'), table.Wave, {
    get: (field) => studio.wave(chosenRegion() - 1, field),
    set: (field, value) => studio.setWave(chosenRegion() - 1, field, value),
  });
  // After a new kind of weather, the panel shows what the module holds.
  refreshWeather = recordControls($('weather-controls'), table.Weather, {
    get: (field) => studio.weather(field),
    set: (field, value) => studio.setWeather(field, value),
    changed: refreshTuning,
    id: (field) => 'weather-' + field.Name.toLowerCase(),
  });
}

for (const input of document.querySelectorAll('input[name=region]')) input.addEventListener('change', refreshTuning);

function setTexts() {
  const ok = studio.setTexts($('title').value, $('description').value);
  for (const id of ['title', 'description']) $(id).classList.toggle('rejected', !ok);
  if (!ok) say(studio.error().replace(/^./, (c) => c.toUpperCase()) + ': the last change is not kept.', true);
}
$('title').addEventListener('input', setTexts);
$('description').addEventListener('input', setTexts);
