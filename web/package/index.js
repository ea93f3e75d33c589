// Vintaro: optimal solutions for the puzzle of 14 dials, in WebAssembly (SIMD128). The module is
// loaded when this file is imported.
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
