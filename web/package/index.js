// Vintaro: optimal solutions for the puzzle of 14 dials, in WebAssembly. The module (the SIMD128
// build, or the plain one where the engine has no SIMD128: module.js) is loaded when this file is
// imported.
import { makeApi } from './api.js';
import { loadModule } from './module.js';

export const {
  createSolver,
  scrambleFromMoves,
  instruction,
  randomScramble,
  randomScrambles,
  statistics,
  moveNames,
  isa,
  version,
} = makeApi(await loadModule());
