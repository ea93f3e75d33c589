// The page: the two faces drawn from the move table, setting a scramble (dials, text, random,
// the address), solving in a worker, stepping through the solution (or through the moves that set
// the scramble up) as the hands make each move, and the statistics run in a second worker. The
// module (loaded by engine.js) reads text, applies moves and gives each move's instruction here;
// the workers solve. Each part lives in a module of its own (drawing.js, input.js, solving.js,
// statistics.js), all of them changing the one state (state.js); render() draws it, here.
import { createFaces } from './drawing.js';
import { createVintaro } from './engine.js';
import { placeDials } from './faces.js';
import { setupInput } from './input.js';
import { setupSolving } from './solving.js';
import { setDrawing, render, state } from './state.js';
import { setupStatistics } from './statistics.js';

// The service worker keeps the page's files, so that the page opens and solves again offline.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch((error) => console.warn(`working offline is not available: ${error.message}`));
}

const vintaro = await createVintaro();
const slots = vintaro.moveSlots();

const input = setupInput(state, vintaro);
const drawFaces = createFaces(document.getElementById('faces'), slots, placeDials(slots), input.turnDial);
const drawSolving = setupSolving(state, vintaro, slots);
const drawStatistics = setupStatistics(state);

const animate = document.getElementById('animate');
state.animate = animate.checked;
animate.addEventListener('change', () => {
  state.animate = animate.checked;
  render();
});

setDrawing(() => {
  drawFaces(state);
  input.drawInput();
  drawSolving();
  drawStatistics();
});
render();
input.readAddress();
