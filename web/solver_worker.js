// The solver's worker: makes the phase-2 table, checks it against the programs' hash, then
// answers solve requests one after another, so that a long search never holds up the page.
import { createVintaro } from './engine.js';

const pending = [];
let solver = null;

function answer({ id, scramble }) {
  const start = performance.now();
  const solution = solver.solve(scramble);
  postMessage({ type: 'solution', id, solution, ms: performance.now() - start });
}

onmessage = ({ data }) => {
  if (data.type !== 'solve') return;
  if (solver) answer(data);
  else pending.push(data);
};

const start = performance.now();
createVintaro().then((module) => {
  const made = new module.Solver();
  const valid = made.valid();
  const ms = performance.now() - start;
  postMessage({ type: 'ready', valid, ms, isa: module.isa(), version: module.version() });
  if (!valid) return;
  solver = made;
  for (const request of pending.splice(0)) answer(request);
});
