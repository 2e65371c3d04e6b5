// A finished mask edit reaching the engine: the preview restarts with the new water, and a region
// painted for the first time shows the wave it was given.
import { studio } from './bridge.js';
import { drawFrame, isOpen, showMask } from './preview.js';
import { refreshTuning } from './tuning.js';

export function commit() {
  studio.commit();
  showMask();
  drawFrame();
  refreshTuning();
}

export function undo() {
  if (isOpen() && studio.undo()) commit();
}

export function redo() {
  if (isOpen() && studio.redo()) commit();
}
