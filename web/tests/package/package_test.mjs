// The npm package as a user installs it: the packed tarball (its files and size), and the
// installed package under Node, held against the programs (vintaro --batch,
// vintaro_stats) run by ctest's paths. Run from the scratch project that install.sh makes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import test, { after } from 'node:test';

import * as vintaro from 'vintaro';

// The limit the documentation states for the packed tarball.
const TARBALL_LIMIT = 150 * 1024;
const README_SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2];
const README_SOLUTION = "DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'";

function env(name) {
  const value = process.env[name];
  assert.ok(value, `${name} is not set: run these tests through ctest`);
  return value;
}

const tables = mkdtempSync(path.join(tmpdir(), 'vintaro-npm-'));
after(() => rmSync(tables, { recursive: true, force: true }));

// vintaro --batch --format jsonl (and any further options) over the lines, each record parsed.
function batch(lines, options = []) {
  const out = execFileSync(env('VINTARO_EXE'), ['--batch', '--format', 'jsonl', ...options, '--table', path.join(tables, 'phase2.table')], {
    input: lines.map((line) => `${line}\n`).join(''),
    encoding: 'utf8',
  });
  return out.trimEnd().split('\n').map((line) => JSON.parse(line));
}

// The record batch mode writes for input line `line`, made from what the package gives.
function record(line, scramble, solution) {
  return {
    line,
    scramble,
    length: solution.length,
    phase1: solution.phase1,
    solution: solution.text,
    moves: solution.moves.map((m) => [m.name, m.amount]),
  };
}

test('the tarball holds exactly the package\'s files, within the stated size', () => {
  const tarball = env('VINTARO_TARBALL');
  const files = execFileSync('tar', ['-tzf', tarball], { encoding: 'utf8' }).trim().split('\n').sort();
  const expected = [
    'LICENSE', 'README.md', 'index.d.ts', 'index.js', 'module.js', 'package.json',
    'vintaro_plain.mjs', 'vintaro_plain.wasm', 'vintaro_simd128.mjs', 'vintaro_simd128.wasm',
  ];
  assert.deepEqual(files, expected.map((f) => `package/${f}`).sort());
  const size = statSync(tarball).size;
  assert.ok(size < TARBALL_LIMIT, `the tarball is ${size} bytes, over the limit of ${TARBALL_LIMIT}`);
});

test('package.json: the project\'s version, an ES module, no install scripts', () => {
  const json = JSON.parse(readFileSync(path.join('node_modules', 'vintaro', 'package.json'), 'utf8'));
  const programVersion = execFileSync(env('VINTARO_EXE'), ['--version'], { encoding: 'utf8' });
  assert.match(programVersion, new RegExp(`\\b${json.version.replaceAll('.', '\\.')}\\b`));
  assert.equal(vintaro.version, json.version);
  assert.equal(json.name, 'vintaro');
  assert.equal(json.type, 'module');
  assert.equal(json.scripts, undefined);
  assert.equal(json.dependencies, undefined);
  assert.equal(vintaro.isa, 'simd128');
});

test("the README's scramble and 300 drawn ones solve as vintaro --batch solves them", async () => {
  const solver = await vintaro.createSolver();
  const readme = solver.solve(README_SCRAMBLE);
  assert.equal(readme.text, README_SOLUTION);
  const scrambles = [README_SCRAMBLE, Array(14).fill(0), ...vintaro.randomScrambles(300, 2024)];
  const expected = batch(scrambles.map((s) => s.join(' ')));
  const got = scrambles.map((s, i) => record(i + 1, s, solver.solve(s)));
  assert.deepEqual(got, expected);
  assert.deepEqual(
    scrambles.map((s) => solver.optimalLength(s)),
    expected.map((r) => r.length),
  );
  // Every move's text is the slot's name and the amount's short form.
  for (const solution of got.slice(0, 20)) {
    for (const [name, amount] of solution.moves) assert.ok(vintaro.moveNames.includes(name) && amount >= 1 && amount <= 11);
  }
  solver.dispose();
});

// The plain build, forced by VINTARO_WASM=plain in a second Node process that imports the
// installed package as this one does: the README's scramble and drawn ones, as batch mode solves
// them.
test("the plain build, forced, solves the README's scramble and 100 drawn ones as vintaro --batch", () => {
  const scrambles = [README_SCRAMBLE, Array(14).fill(0), ...vintaro.randomScrambles(100, 2025)];
  const script = `
    import { createSolver, isa, randomScramble } from 'vintaro';
    import { readFileSync } from 'node:fs';
    const scrambles = JSON.parse(readFileSync(0, 'utf8'));
    const solver = await createSolver();
    const solutions = scrambles.map((s) => solver.solve(s));
    const lengths = scrambles.map((s) => solver.optimalLength(s));
    process.stdout.write(JSON.stringify({ isa, solutions, lengths, first: randomScramble(5489) }));`;
  const out = execFileSync(process.execPath, ['--input-type=module', '--eval', script], {
    input: JSON.stringify(scrambles),
    encoding: 'utf8',
    env: { ...process.env, VINTARO_WASM: 'plain' },
  });
  const plain = JSON.parse(out);
  assert.equal(plain.isa, 'scalar');
  assert.equal(plain.solutions[0].text, README_SOLUTION);
  const expected = batch(scrambles.map((s) => s.join(' ')));
  assert.deepEqual(scrambles.map((s, i) => record(i + 1, s, plain.solutions[i])), expected);
  assert.deepEqual(plain.lengths, expected.map((r) => r.length));
  assert.deepEqual(plain.first, README_SCRAMBLE);
});

test('text and move text read as batch input reads them', async () => {
  const solver = await vintaro.createSolver();
  const lines = ["UDDD u3' DUDU d2", '9 1 10 10 1 11 10 2 7 3 1 6 3 2', '-3 13 0x1F 017 0 0 0 0 0 0 0 0 0 0', "DDDD d5 UUUU u'"];
  const expected = batch(lines);
  assert.deepEqual(lines.map((line, i) => record(i + 1, expected[i].scramble, solver.solve(line))), expected);
  const moveLines = lines.filter((line) => /^[UD]/.test(line));
  assert.deepEqual(moveLines.map((line) => vintaro.scrambleFromMoves(line)), batch(moveLines).map((r) => r.scramble));
  assert.deepEqual(vintaro.scrambleFromMoves(''), Array(14).fill(0));
  solver.dispose();
});

test("each move's instruction is the one vintaro --batch --explain writes, from a move or its text", async () => {
  const solver = await vintaro.createSolver();
  const scrambles = [README_SCRAMBLE, Array(14).fill(0), ...vintaro.randomScrambles(200, 7)];
  const expected = batch(scrambles.map((s) => s.join(' ')), ['--explain']).map((r) => r.instructions);
  const solutions = scrambles.map((s) => solver.solve(s));
  assert.deepEqual(solutions.map((s) => s.moves.map((m) => vintaro.instruction(m))), expected);
  assert.deepEqual(solutions.map((s) => s.moves.map(({ slot, amount }) => vintaro.instruction({ slot, amount }))), expected);
  assert.deepEqual(solutions.map((s) => s.moves.map((m) => vintaro.instruction(` ${m.text}\t`))), expected);
  solver.dispose();
});

test('every slot at every amount: pins from the name, the first wheel of its kind, at most 6 steps', () => {
  const corners = ['top-left', 'top-right', 'bottom-left', 'bottom-right'];
  for (const [slot, name] of vintaro.moveNames.entries()) {
    const pins = [...name.slice(0, 4)].map((letter) => (letter === 'U' ? 'up' : 'down'));
    const wheel = corners[pins.indexOf(name.at(-1) === 'u' ? 'up' : 'down')];
    for (let amount = 1; amount <= 11; amount++) {
      const got = vintaro.instruction({ slot, amount });
      const clockwise = amount <= 6;
      assert.deepEqual(
        { ...got, text: undefined },
        { move: got.move, pins, wheel, steps: clockwise ? amount : 12 - amount, direction: clockwise ? 'clockwise' : 'anticlockwise', text: undefined },
      );
      assert.ok(got.move.startsWith(name), got.move);
      assert.deepEqual(vintaro.instruction(got.move), got);
      assert.deepEqual(vintaro.instruction(`${name}${amount}`), got);
    }
  }
});

test('statistics count as vintaro_stats counts, with progress, and stop on abort', async () => {
  const seen = [];
  const report = await vintaro.statistics({ count: 200, seed: 4242, onProgress: (p) => seen.push(p) });
  const stats = JSON.parse(
    execFileSync(env('VINTARO_STATS_EXE'), ['--count', '200', '--stop', '0', '--seed', '4242', '--format', 'json', '--table', path.join(tables, 'phase2.table')], {
      encoding: 'utf8',
    }),
  );
  assert.deepEqual(report, { count: 200, seed: 4242, histogram: stats.histogram, average: report.average });
  assert.ok(Math.abs(report.average - stats.average) < 1e-9, `${report.average} against ${stats.average}`);
  assert.deepEqual(seen.at(-1), { done: 200, count: 200, histogram: stats.histogram });
  assert.ok(seen.every((p, i) => i === 0 || p.done > seen[i - 1].done));
  // The draws of a seed: the first is the one the README's scramble is.
  assert.deepEqual(vintaro.randomScramble(5489), README_SCRAMBLE);
  assert.deepEqual(vintaro.randomScrambles(3, 5489)[0], README_SCRAMBLE);
  assert.equal(vintaro.randomScramble().length, 14);

  const controller = new AbortController();
  let progressed = 0;
  const run = vintaro.statistics({
    count: 1e7,
    seed: 1,
    signal: controller.signal,
    onProgress: () => {
      progressed += 1;
      controller.abort();
    },
  });
  await assert.rejects(run, { name: 'AbortError' });
  assert.equal(progressed, 1);
  const already = AbortSignal.abort(new RangeError('stopped before it started'));
  await assert.rejects(vintaro.statistics({ count: 5, signal: already }), { name: 'RangeError', message: 'stopped before it started' });
  assert.deepEqual(await vintaro.statistics({ count: 0, seed: 1 }), { count: 0, seed: 1, histogram: Array(15).fill(0), average: null });
});

test('bad input is a TypeError or RangeError naming the fault', async () => {
  const solver = await vintaro.createSolver();
  const zeros = Array(14).fill(0);
  const rows = [
    [() => solver.solve(42), TypeError, 'solve: a scramble is 14 integers or a line of text, not number 42'],
    [() => solver.solve(null), TypeError, 'solve: a scramble is 14 integers or a line of text, not null'],
    [() => solver.solve([1, 2, 3]), RangeError, 'solve: a scramble is 14 integers, not 3'],
    [() => solver.solve([...zeros.slice(0, 13), 1.5]), TypeError, 'solve: d13 must be an integer, not number 1.5'],
    [() => solver.solve([...zeros.slice(0, 13), '1']), TypeError, 'solve: d13 must be an integer, not "1"'],
    [() => solver.optimalLength('1 2 3'), RangeError, 'optimalLength: not a scramble: 14 integers expected, 3 found'],
    [() => solver.solve('UDDD x'), RangeError, 'solve: not a scramble: not a move name at character 1'],
    [() => solver.solve(''), RangeError, 'solve: not a scramble: type 14 integers or a move sequence'],
    [() => vintaro.scrambleFromMoves('UDDD u12'), RangeError, 'scrambleFromMoves: amount out of 1..11 at character 9'],
    [() => vintaro.scrambleFromMoves(7), TypeError, 'scrambleFromMoves: move text must be a string, not number 7'],
    [() => vintaro.instruction(42), TypeError, 'instruction: a move is {slot, amount} or the text of one move, not number 42'],
    [() => vintaro.instruction(null), TypeError, 'instruction: a move is {slot, amount} or the text of one move, not null'],
    [() => vintaro.instruction({ slot: '1', amount: 1 }), TypeError, 'instruction: slot must be a number, not "1"'],
    [() => vintaro.instruction({ slot: 30, amount: 1 }), RangeError, 'instruction: slot must be an integer 0..29, not 30'],
    [() => vintaro.instruction({ slot: 0 }), TypeError, 'instruction: amount must be a number, not undefined'],
    [() => vintaro.instruction({ slot: 0, amount: 0 }), RangeError, 'instruction: amount must be an integer 1..11, not 0'],
    [() => vintaro.instruction({ slot: 0, amount: 2.5 }), RangeError, 'instruction: amount must be an integer 1..11, not 2.5'],
    [() => vintaro.instruction('UDDD u12'), RangeError, 'instruction: amount out of 1..11 at character 9'],
    [() => vintaro.instruction('UDDD x'), RangeError, 'instruction: not a move name at character 1'],
    [() => vintaro.instruction(''), RangeError, 'instruction: one move expected, 0 found'],
    [() => vintaro.instruction('UDDD u DUDU d'), RangeError, 'instruction: one move expected, 2 found'],
    [() => vintaro.randomScramble(-1), RangeError, 'randomScramble: the seed must be an integer 0..4294967295, not -1'],
    [() => vintaro.randomScramble(2 ** 32), RangeError, 'randomScramble: the seed must be an integer 0..4294967295, not 4294967296'],
    [() => vintaro.randomScramble('1'), TypeError, 'randomScramble: the seed must be a number, not "1"'],
    [() => vintaro.randomScrambles(1.5, 1), RangeError, 'randomScrambles: count must be an integer 0..16777216, not 1.5'],
  ];
  for (const [call, type, message] of rows) assert.throws(call, { name: type.name, message }, message);
  const rejected = [
    [{}, TypeError, 'statistics: count must be a number, not undefined'],
    [{ count: -1 }, RangeError, `statistics: count must be an integer 0..${Number.MAX_SAFE_INTEGER}, not -1`],
    [{ count: 1, seed: 1, onProgress: 1 }, TypeError, 'statistics: onProgress must be a function, not number 1'],
    [{ count: 1, seed: 1, signal: 'stop' }, TypeError, 'statistics: signal must be an AbortSignal, not "stop"'],
  ];
  for (const [options, type, message] of rejected) await assert.rejects(vintaro.statistics(options), { name: type.name, message }, message);
  // The module is whole after all of them.
  assert.equal(solver.solve(README_SCRAMBLE).text, README_SOLUTION);
  solver.dispose();
  assert.throws(() => solver.solve(README_SCRAMBLE), { name: 'TypeError', message: 'solve: this solver was disposed' });
});
