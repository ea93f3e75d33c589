// Vintaro: optimal solutions for the puzzle of 14 dials with 12 positions each.

/**
 * A scramble: the dials d0..d13, 14 integers (each reduced into 0..11), or a line of text as
 * `vintaro --batch` reads it (14 integers, or move text read as the scramble those moves make
 * from all zeros).
 */
export type Scramble = ArrayLike<number> | string;

/** One move of a solution. */
export interface Move {
  /** The move slot, 0..29 (0..15 phase 1, 16..29 phase 2). */
  slot: number;
  /** The slot's name, such as "UDDD u". */
  name: string;
  /** How far the move turns its dials, 1..11. */
  amount: number;
  /** The move as the programs print it, such as "UDDD u3'". */
  text: string;
}

/** An optimal solution, the same as the record `vintaro --batch` writes. */
export interface Solution {
  /** The optimal number of moves, 0..14. */
  length: number;
  /** How many of the moves are phase-1 moves. */
  phase1: number;
  moves: Move[];
  /** The moves as the programs print them, separated by single spaces ("" when solved). */
  text: string;
}

export interface Solver {
  /** An optimal solution. TypeError or RangeError for input that is not a scramble. */
  solve(scramble: Scramble): Solution;
  /** The optimal length alone, 0..14. */
  optimalLength(scramble: Scramble): number;
  /** Frees the solver's memory now rather than when it is collected. */
  dispose(): void;
}

/** A solver with its table made and checked (about 0.1 s). */
export function createSolver(): Promise<Solver>;

/** The scramble that the moves of `text` make from all zeros, as 14 integers 0..11. */
export function scrambleFromMoves(text: string): number[];

/** A move as the hands make it, as `vintaro --batch --explain --format jsonl` writes it. */
export interface Instruction {
  /** The move as the programs print it, such as "UDDD u3'". */
  move: string;
  /** The pins top-left, top-right, bottom-left, bottom-right, as seen from the front. */
  pins: ['up' | 'down', 'up' | 'down', 'up' | 'down', 'up' | 'down'];
  /** The wheel to turn, at a corner as seen from the front. */
  wheel: 'top-left' | 'top-right' | 'bottom-left' | 'bottom-right';
  /** How many steps to turn it, 1..6. */
  steps: number;
  /** Which way, as seen from the front. */
  direction: 'clockwise' | 'anticlockwise';
  /** The instruction as one sentence. */
  text: string;
}

/**
 * The physical instruction of one move: a move of a solution (its `slot` 0..29 and `amount`
 * 1..11 are read), or the text of one move such as "UDDD u3'". TypeError or RangeError for
 * anything else.
 */
export function instruction(move: Pick<Move, 'slot' | 'amount'> | string): Instruction;

/** The first scramble that `vintaro_stats --seed SEED` draws; a random seed when none is given. */
export function randomScramble(seed?: number): number[];

/** The first `count` scrambles that `vintaro_stats --seed SEED` draws. */
export function randomScrambles(count: number, seed?: number): number[][];

export interface StatisticsProgress {
  /** Scrambles solved so far. */
  done: number;
  count: number;
  /** Scrambles per optimal length 0..14 so far. */
  histogram: number[];
}

export interface StatisticsOptions {
  /** How many scrambles to draw and solve optimally. */
  count: number;
  /** The seed of the draws, 0..4294967295; a random one when none is given. */
  seed?: number;
  /** Called with the counts so far, about every 40 ms and at the end. */
  onProgress?: (progress: StatisticsProgress) => void;
  /** Ends the run: the promise rejects with the signal's reason. */
  signal?: AbortSignal;
}

export interface StatisticsReport {
  count: number;
  seed: number;
  /** Scrambles per optimal length 0..14: `vintaro_stats --stop 0 --format json`'s histogram. */
  histogram: number[];
  /** The average optimal length; null when count is 0. */
  average: number | null;
}

/**
 * The optimal lengths of the first `count` draws of a seed, counted per length, as
 * `vintaro_stats --count N --stop 0 --seed S` counts them. Solves in slices, yielding to the
 * event loop between them.
 */
export function statistics(options: StatisticsOptions): Promise<StatisticsReport>;

/** The 30 move slots' names, in slot order. */
export const moveNames: readonly string[];
/** The vector level of the WebAssembly build loaded: "simd128", or "scalar" for the plain one. */
export const isa: string;
/** The version of Vintaro. */
export const version: string;
