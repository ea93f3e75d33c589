// The web benchmark: optimal solves per second natively and in WebAssembly under Node, SIMD128
// lanes (the page's) and plain C++ lanes, in one run on the same scrambles, reported as ratios
// to the native build; then the weight of the page's folder.
//
//   node bench/web_bench.mjs NATIVE_PROGRAM WASM_BENCH_DIR PAGE_DIR [SOLVES [SEED [ROUNDS]]]
//
// Run by the release build's target web_bench. Each program solves the first SOLVES scrambles
// that vintaro_stats draws with SEED on one thread; the rounds alternate the programs, and each
// program's median round counts. The sums of the lengths must agree: the same answers.
import { execFileSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';

const [nativeProgram, wasmDir, pageDir, solves = '300', seed = '1', rounds = '3'] = process.argv.slice(2);
if (!nativeProgram || !wasmDir || !pageDir) {
  console.error('usage: node bench/web_bench.mjs NATIVE_PROGRAM WASM_BENCH_DIR PAGE_DIR [SOLVES [SEED [ROUNDS]]]');
  process.exit(2);
}

const node = (file) => [process.execPath, ['--no-experimental-fetch', path.join(wasmDir, file)]];
const programs = [
  { label: 'native', command: [nativeProgram, []] },
  { label: 'WebAssembly', command: node('solves_per_second_simd128.js') },
  { label: 'WebAssembly', command: node('solves_per_second_scalar.js') },
];

for (let round = 0; round < Number(rounds); round++) {
  for (const program of programs) {
    const [file, args] = program.command;
    const result = JSON.parse(execFileSync(file, [...args, solves, seed], { encoding: 'utf8' }));
    (program.results ??= []).push(result);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sums = new Set(programs.flatMap((p) => p.results.map((r) => r.lengthSum)));
if (sums.size !== 1) {
  console.error(`the programs disagree on the lengths: sums ${[...sums].join(', ')}`);
  process.exit(1);
}
const nativeRate = median(programs[0].results.map((r) => r.solvesPerSecond));
console.log(`${solves} optimal solves (seed ${seed}) on one thread, median of ${rounds} rounds; Node ${process.version}`);
console.log('program                         solves/s   table ms   time vs native');
for (const program of programs) {
  const rate = median(program.results.map((r) => r.solvesPerSecond));
  const tableMs = median(program.results.map((r) => r.tableMs));
  const name = `${program.label} (${program.results[0].lanes})`;
  console.log(`${name.padEnd(30)} ${rate.toFixed(1).padStart(9)} ${tableMs.toFixed(1).padStart(10)} ${(nativeRate / rate).toFixed(2).padStart(12)}x`);
}

let bytes = 0;
// The page's own files and its copy of the npm package (vintaro/).
const files = readdirSync(pageDir, { recursive: true }).filter((f) => statSync(path.join(pageDir, f)).isFile());
for (const file of files) bytes += statSync(path.join(pageDir, file)).size;
console.log(`page folder: ${files.length} files, ${bytes} bytes (${(bytes / 1024).toFixed(0)} KiB)`);
