// The page's module under Node, loaded as the page loads it (through its copy of the npm
// package): the table it makes passes the programs' hash check, it solves as the programs do,
// reads scrambles as batch input does and move text alone, its vector level is simd128, and the
// placement of the dials derived from its move table fits that table. The plain build (no
// SIMD128, loaded where the engine has none) solves as the SIMD128 one does.
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';

const dir = process.env.VINTARO_WEB_DIR;
const { loadModule } = await import(pathToFileURL(path.join(dir, 'vintaro', 'module.js')).href);
const { placeDials } = await import(pathToFileURL(path.join(dir, 'faces.js')).href);
const vintaro = await loadModule();

test('the table is made and checked, and known scrambles solve as the programs print them', () => {
  const solver = new vintaro.Solver();
  assert.equal(solver.valid(), true);
  const rows = [
    [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], 0, 0, ''],
    [[11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0], 1, 1, 'UDDD u'],
    [[9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2], 10, 7,
      "DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'"],
  ];
  for (const [scramble, length, phase1, text] of rows) {
    const solution = solver.solve(scramble);
    assert.deepEqual([solution.length, solution.phase1, solution.text], [length, phase1, text]);
    assert.equal(solution.moves.map((m) => m.text).join(' '), text);
    assert.equal(solver.optimalLength(scramble), length);
  }
  assert.equal(solver.solve([1, 2, 3]), null);
  assert.equal(solver.solve([12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]), null);
  solver.delete();
});

test('scrambles read as batch input reads them, moves as the scramble they make', () => {
  const rows = [
    ['1 2 3 4 5 6 7 8 9 10 11 12 13 14', { scramble: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2] }],
    ["UDDD u'", { scramble: [11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0] }],
    ['1 2 3', { error: '14 integers expected, 3 found' }],
    ['UDDD x', { error: 'not a move name at character 1' }],
    ['', { error: 'type 14 integers or a move sequence' }],
  ];
  for (const [text, expected] of rows) assert.deepEqual(vintaro.readScramble(text), expected, text);
  assert.deepEqual(vintaro.applyMove([11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0], 0, 1), Array(14).fill(0));
  assert.equal(vintaro.applyMove([0], 0, 1), null);
  // Move text alone, whatever its first character.
  assert.deepEqual(vintaro.movesScramble("UDDD u'"), { scramble: [11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0] });
  assert.deepEqual(vintaro.movesScramble(''), { scramble: Array(14).fill(0) });
  assert.deepEqual(vintaro.movesScramble('1 2'), { error: 'not a move name at character 1' });
  assert.equal(vintaro.isa(), 'simd128');
});

test('each move as the hands make it, as vintaro --batch --explain says', () => {
  const solver = new vintaro.Solver();
  const solution = solver.solve([9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]);
  // vintaro --batch --explain --format jsonl on this scramble: pins, wheel, steps, direction.
  const explained = [
    ['DUDD', 'top-right', 1, 'clockwise'], ['UUDU', 'bottom-left', 3, 'clockwise'],
    ['DUDU', 'top-right', 4, 'anticlockwise'], ['UDUD', 'top-left', 2, 'anticlockwise'],
    ['DUDU', 'top-left', 2, 'clockwise'], ['UDUD', 'top-right', 3, 'clockwise'],
    ['DDUU', 'top-left', 4, 'clockwise'], ['UDDD', 'top-right', 5, 'anticlockwise'],
    ['DUUD', 'top-right', 4, 'clockwise'], ['DDUD', 'top-left', 1, 'anticlockwise'],
  ];
  const pinLetters = (pins) => pins.map((p) => (p === 'up' ? 'U' : 'D')).join('');
  assert.deepEqual(
    solution.moves.map(({ instruction: i }) => [pinLetters(i.pins), i.wheel, i.steps, i.direction]),
    explained,
  );
  for (const m of solution.moves) {
    assert.deepEqual(vintaro.instruction(m.slot, m.amount), m.instruction);
    assert.equal(m.instruction.move, m.text);
  }
  assert.deepEqual(vintaro.instruction(6, 10), {
    move: "UUUD d2'",
    pins: ['up', 'up', 'up', 'down'],
    wheel: 'bottom-right',
    steps: 2,
    direction: 'anticlockwise',
    text: 'with the front facing you, set the bottom-right pin down and the others up, then turn the bottom-right wheel 2 steps anticlockwise',
  });
  for (const [slot, amount] of [[0, 0], [0, 12], [30, 1], [-1, 1]]) {
    assert.equal(vintaro.instruction(slot, amount), null);
  }
  solver.delete();
});

test('the draws of a seed are the statistics program\'s', () => {
  const draws = new vintaro.ScrambleDraws(5489);
  assert.deepEqual(draws.next(), [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]);
  draws.delete();
});

test('the plain build, forced, makes the same table and solves as the SIMD128 build', async () => {
  const plain = await loadModule({ plain: true });
  assert.deepEqual([plain.isa(), vintaro.isa()], ['scalar', 'simd128']);
  const [fast, slow] = [new vintaro.Solver(), new plain.Solver()];
  assert.equal(slow.valid(), true);
  const draws = new vintaro.ScrambleDraws(77);
  for (let i = 0; i < 30; i++) {
    const scramble = draws.next();
    const [a, b] = [fast.solve(scramble), slow.solve(scramble)];
    assert.deepEqual([b.length, b.phase1, b.text], [a.length, a.phase1, a.text], scramble.join(' '));
  }
  draws.delete();
  fast.delete();
  slow.delete();
});

test('the dials are placed as the move table turns them', () => {
  const slots = vintaro.moveSlots();
  assert.equal(slots.length, 30);
  const { front, back, mirror } = placeDials(slots);
  assert.deepEqual(front, [[0, 1, 2], [3, 4, 5], [6, 7, 8]]);
  assert.deepEqual(back, [[2, 9, 0], [10, 11, 12], [8, 13, 6]]);
  assert.deepEqual([0, 2, 6, 8].map((d) => mirror[d]), [-1, -1, -1, -1]);
  // Tables that do not fit two faces are refused, each with its fault.
  const broken = [
    [0, (e) => { e[4] = 0; e[5] = 1; }, /u moves are not the four 2x2 blocks/],
    [5, (e) => { e[12] = 0; e[13] = -1; }, /d12 is turned by 1 single-block d moves/],
    [13, (e) => { e[9] = 1; }, /turns the dials of its face different ways/],
    [16, (e) => { e[4] = 0; }, /turns dials outside whole blocks/],
  ];
  for (const [slot, change, message] of broken) {
    const table = slots.map((s) => ({ name: s.name, effect: [...s.effect] }));
    change(table[slot].effect);
    assert.throws(() => placeDials(table), message, `slot ${slot}`);
  }
});
