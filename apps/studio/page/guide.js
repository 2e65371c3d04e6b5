// The tools' guide lines (the lasso's corners, the line's row) on the top canvas, drawn one
// screen pixel wide and dashed at any zoom. Each tool adds a layer that draws its own lines.
import { picture, guideCanvas } from './preview.js';
import { currentZoom } from './view.js';

const context = guideCanvas.getContext('2d');
const layers = [];

export function addGuideLayer(draw) {
  layers.push(draw);
}

export function drawGuide() {
  const zoom = currentZoom();
  context.clearRect(0, 0, picture.width, picture.height);
  context.lineWidth = Math.max(1, 1.5 / zoom);
  context.strokeStyle = '#fff';
  context.setLineDash([4 / zoom, 4 / zoom]);
  for (const draw of layers) draw(context);
}

// A path through the points, in picture pixels.
export function strokePath(guide, points) {
  guide.beginPath();
  guide.moveTo(points[0].x, points[0].y);
  for (const p of points) guide.lineTo(p.x, p.y);
  guide.stroke();
}
