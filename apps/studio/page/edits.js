// A finished mask edit reaching the engine: the preview restarts with the new water, and a region
// painted for the first time shows the wave it was given.
import { studio } from './bridge.js';
import { drawFrame, isOpen, showMask } from './preview.js';
import { refreshTuning } from './tuning.js';

export function commit() {
  studio.commit();
  showChanges();
}

// After the module changed the mask or the records itself (undo, redo, a preset): the preview
// has started again on them.
export function showChanges() {
  showMask();
  drawFrame();
  refreshTuning();
}

// One history for the strokes and the records.
export function undo() {
  if (isOpen() && studio.undo()) showChanges();
}

export function redo() {
  if (isOpen() && studio.redo()) showChanges();
}
