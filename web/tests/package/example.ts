// A TypeScript user of the installed package: every export used with its declared types, and
// mistakes that the declarations must reject.
import { createSolver, instruction, isa, moveNames, randomScramble, randomScrambles, scrambleFromMoves, statistics, version } from 'vintaro';
import type { Instruction, Move, Scramble, Solution, Solver, StatisticsReport } from 'vintaro';

const solver: Solver = await createSolver();
const scramble: Scramble = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2];
const solution: Solution = solver.solve(scramble);
const first: Move | undefined = solution.moves[0];
const names: string[] = solution.moves.map((move) => `${move.slot} ${move.name} ${move.amount} ${move.text}`);
const length: number = solver.optimalLength(scrambleFromMoves("UDDD u3' DUDU d2")) + solution.phase1;
const text: string = solution.text + solver.solve('UDDD u').text;
const steps: Instruction[] = solution.moves.map((move) => instruction(move));
const typed: Instruction = instruction("UDDD u3'");
const howTo: string = `${typed.pins.join(' ')} ${typed.wheel} ${typed.steps} ${typed.direction}: ${steps[0]?.text}`;
const drawn: number[] = randomScramble(5489);
const many: number[][] = randomScrambles(10, 1);
const controller = new AbortController();
const report: StatisticsReport = await statistics({
  count: 10,
  seed: 1,
  signal: controller.signal,
  onProgress: ({ done, count, histogram }) => console.log(done, count, histogram[0]),
});
const average: number | null = report.average;
const info: string = `${isa} ${version} ${moveNames.length}`;
solver.dispose();

// @ts-expect-error: a number is not a scramble
solver.solve(42);
// @ts-expect-error: the count is required
await statistics({ seed: 1 });
// @ts-expect-error: move names are read-only
moveNames.push('x');
// @ts-expect-error: a move needs its amount
instruction({ slot: 0 });
// @ts-expect-error: the seed is a number
randomScramble('1');

console.log(first, names, howTo, length, text, drawn, many, average, info);
