// The brush painting land.
import { roundBrush } from './brush.js';

export const eraser = roundBrush(() => 0, 'Eraser');
