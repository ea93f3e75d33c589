// Vintaro: optimal solutions for the puzzle of 14 dials, in WebAssembly. The module (the SIMD128
// build, or the plain one where the engine has no SIMD128: module.js) is loaded when this file is
// imported. Scrambles are checked and read here, everything else is done by the library in the
// module. Bad input is a TypeError (a value of the wrong kind) or a RangeError (a value out of
// range, or text that holds no scramble), each naming the fault.
import { loadModule } from './module.js';

const DIALS = 14;
const POSITIONS = 12;
const SLOTS = 30;
const LENGTHS = 15; // optimal lengths 0..14
const SEEDS = 2 ** 32;
// The statistics run solves in slices of about this many milliseconds between its yields.
const SLICE_MS = 40;

function describe(value) {
  if (value === null || value === undefined) return String(value);
  if (Array.isArray(value)) return `an array of ${value.length}`;
  if (typeof value === 'string') return JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}…` : value);
  if (typeof value === 'object') return `an object (${Object.prototype.toString.call(value).slice(8, -1)})`;
  return `${typeof value} ${String(value)}`;
}

function checkSeed(seed, where) {
  if (seed === undefined) return crypto.getRandomValues(new Uint32Array(1))[0];
  if (typeof seed !== 'number') throw new TypeError(`${where}: the seed must be a number, not ${describe(seed)}`);
  if (!Number.isInteger(seed) || seed < 0 || seed >= SEEDS) {
    throw new RangeError(`${where}: the seed must be an integer 0..4294967295, not ${seed}`);
  }
  return seed;
}

function checkCount(count, where, most = Number.MAX_SAFE_INTEGER) {
  if (typeof count !== 'number') throw new TypeError(`${where}: count must be a number, not ${describe(count)}`);
  if (!Number.isInteger(count) || count < 0 || count > most) {
    throw new RangeError(`${where}: count must be an integer 0..${most}, not ${count}`);
  }
  return count;
}

function aborted(signal) {
  if (typeof signal.throwIfAborted === 'function') signal.throwIfAborted();
  throw signal.reason ?? new DOMException('This operation was aborted', 'AbortError');
}

const yieldToEvents = () => new Promise((resolve) => setTimeout(resolve, 0));

const module = await loadModule();

const moveNames = Object.freeze(module.moveSlots().map((slot) => slot.name));

// 14 integers (each reduced into 0..11, as batch input reduces them), or a line of text as
// batch input reads it: 14 integers, or move text.
function readScramble(value, where) {
  if (typeof value === 'string') {
    const read = module.readScramble(value);
    if (read.error !== undefined) throw new RangeError(`${where}: not a scramble: ${read.error}`);
    return read.scramble;
  }
  if (value === null || typeof value !== 'object' || typeof value.length !== 'number') {
    throw new TypeError(`${where}: a scramble is 14 integers or a line of text, not ${describe(value)}`);
  }
  if (value.length !== DIALS) {
    throw new RangeError(`${where}: a scramble is 14 integers, not ${value.length}`);
  }
  const scramble = [];
  for (let dial = 0; dial < DIALS; dial++) {
    const x = value[dial];
    if (typeof x !== 'number' || !Number.isInteger(x)) {
      throw new TypeError(`${where}: d${dial} must be an integer, not ${describe(x)}`);
    }
    scramble.push(((x % POSITIONS) + POSITIONS) % POSITIONS);
  }
  return scramble;
}

function makeSolverObject(where) {
  const solver = new module.Solver();
  if (!solver.valid()) {
    solver.delete();
    throw new Error(`${where}: the table made here is not the expected one`);
  }
  return solver;
}

const Registry = globalThis.FinalizationRegistry;
const registry = typeof Registry === 'function' ? new Registry((held) => held.delete()) : null;

class Solver {
  #solver;

  constructor(solver) {
    this.#solver = solver;
    registry?.register(this, solver, this);
  }

  #live(where) {
    if (this.#solver === null) throw new TypeError(`${where}: this solver was disposed`);
    return this.#solver;
  }

  solve(scramble) {
    const solver = this.#live('solve');
    const solution = solver.solve(readScramble(scramble, 'solve'));
    return {
      length: solution.length,
      phase1: solution.phase1,
      moves: solution.moves.map(({ slot, amount, text }) => ({ slot, name: moveNames[slot], amount, text })),
      text: solution.text,
    };
  }

  optimalLength(scramble) {
    const solver = this.#live('optimalLength');
    return solver.optimalLength(readScramble(scramble, 'optimalLength'));
  }

  dispose() {
    if (this.#solver === null) return;
    registry?.unregister(this);
    this.#solver.delete();
    this.#solver = null;
  }
}
if (typeof Symbol.dispose === 'symbol') Solver.prototype[Symbol.dispose] = Solver.prototype.dispose;

async function createSolver() {
  return new Solver(makeSolverObject('createSolver'));
}

function scrambleFromMoves(text) {
  if (typeof text !== 'string') throw new TypeError(`scrambleFromMoves: move text must be a string, not ${describe(text)}`);
  const read = module.movesScramble(text);
  if (read.error !== undefined) throw new RangeError(`scrambleFromMoves: ${read.error}`);
  return read.scramble;
}

// One move: {slot, amount} (a move of a solution, or any object with those two integers), or
// the text of one move.
function oneMove(move) {
  if (typeof move === 'string') {
    const read = module.readMoves(move);
    if (read.error !== undefined) throw new RangeError(`instruction: ${read.error}`);
    if (read.moves.length !== 1) throw new RangeError(`instruction: one move expected, ${read.moves.length} found`);
    return read.moves[0];
  }
  if (move === null || typeof move !== 'object') {
    throw new TypeError(`instruction: a move is {slot, amount} or the text of one move, not ${describe(move)}`);
  }
  const { slot, amount } = move;
  if (typeof slot !== 'number') throw new TypeError(`instruction: slot must be a number, not ${describe(slot)}`);
  if (!Number.isInteger(slot) || slot < 0 || slot >= SLOTS) {
    throw new RangeError(`instruction: slot must be an integer 0..${SLOTS - 1}, not ${slot}`);
  }
  if (typeof amount !== 'number') throw new TypeError(`instruction: amount must be a number, not ${describe(amount)}`);
  if (!Number.isInteger(amount) || amount < 1 || amount >= POSITIONS) {
    throw new RangeError(`instruction: amount must be an integer 1..${POSITIONS - 1}, not ${amount}`);
  }
  return { slot, amount };
}

function instruction(move) {
  const { slot, amount } = oneMove(move);
  const step = module.instruction(slot, amount);
  return { move: step.move, pins: step.pins, wheel: step.wheel, steps: step.steps, direction: step.direction, text: step.text };
}

function randomScrambles(count, seed) {
  checkCount(count, 'randomScrambles', 2 ** 24);
  const draws = new module.ScrambleDraws(checkSeed(seed, 'randomScrambles'));
  try {
    return Array.from({ length: count }, () => draws.next());
  } finally {
    draws.delete();
  }
}

function randomScramble(seed) {
  return randomScrambles(1, checkSeed(seed, 'randomScramble'))[0];
}

async function statistics({ count, seed, onProgress, signal } = {}) {
  checkCount(count, 'statistics');
  seed = checkSeed(seed, 'statistics');
  if (onProgress !== undefined && typeof onProgress !== 'function') {
    throw new TypeError(`statistics: onProgress must be a function, not ${describe(onProgress)}`);
  }
  if (signal !== undefined && !(signal !== null && typeof signal === 'object' && 'aborted' in signal)) {
    throw new TypeError(`statistics: signal must be an AbortSignal, not ${describe(signal)}`);
  }
  if (signal?.aborted) aborted(signal);
  const solver = makeSolverObject('statistics');
  const draws = new module.ScrambleDraws(seed);
  const histogram = Array(LENGTHS).fill(0);
  try {
    let done = 0;
    while (done < count) {
      const start = Date.now();
      do {
        const piece = Math.min(count - done, 25);
        solver.countOptimalLengths(draws, piece, histogram);
        done += piece;
      } while (done < count && Date.now() - start < SLICE_MS);
      onProgress?.({ done, count, histogram: histogram.slice() });
      if (done < count) {
        await yieldToEvents();
        if (signal?.aborted) aborted(signal);
      }
    }
  } finally {
    draws.delete();
    solver.delete();
  }
  const sum = histogram.reduce((total, n, length) => total + n * length, 0);
  return { count, seed, histogram, average: count === 0 ? null : sum / count };
}

export { createSolver, scrambleFromMoves, instruction, randomScramble, randomScrambles, statistics, moveNames };
export const isa = module.isa();
export const version = module.version();
