// The page's one state. Every part of the page changes it and then calls render(), the one place
// that draws it: app.js gives render its drawing, each part of the page drawing its own elements
// from the whole state.

export const DIALS = 14;
export const CORNER_NAMES = ['top-left', 'top-right', 'bottom-left', 'bottom-right'];

export const state = {
  scramble: Array(DIALS).fill(0), // replaced, never changed in place, whenever a dial moves
  // How the dials last moved, for the drawing to animate: {turns: signed positions per dial,
  // turning: the dials the move turns}; null for a jump to the new positions.
  motion: null,
  animate: true,
  inputError: null, // what is wrong with the typed or addressed scramble, or null
  // The solver's worker: null while it starts, then {valid, tableMs, pageMs, version, isa}, or
  // {failed: message} when it could not start.
  engine: null,
  solving: false, // a solve is awaited
  request: 0, // id of the solve whose answer is awaited
  solution: null, // {length, phase1, text, moves: [{slot, amount, text, instruction}]}
  solveMs: null,
  // The moves being stepped through: the solution's, or those that set the scramble up from
  // all zeros ({kind: 'solution' | 'setup', moves}).
  sequence: null,
  step: 0, // moves of the sequence made so far
  wantSetup: false, // the set-up moves are shown once the solve asked for answers
  // The statistics run: {running, count, seed, done, counts, finished, status, error}.
  stats: { running: false, count: 0, seed: 0, done: 0, counts: null, finished: null, status: '', error: null },
};

export const isReady = () => state.engine !== null && state.engine.valid === true;

// A new scramble: the solution, the moves being stepped through and any solve awaited are
// dropped (an answer still coming is for an older request and ignored).
export function clearSolution() {
  state.solution = null;
  state.solveMs = null;
  state.sequence = null;
  state.wantSetup = false;
  state.step = 0;
  state.solving = false;
  state.request += 1;
}

let draw = () => {};

export function setDrawing(drawing) {
  draw = drawing;
}

export function render() {
  draw(state);
  state.motion = null;
}
