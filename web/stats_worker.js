// The statistics worker: the optimal lengths of the first N scrambles that vintaro_stats draws
// with a seed, counted per length, with progress on the way. Cancelling ends the worker.
import { createVintaro } from './engine.js';

const modulePromise = createVintaro();

onmessage = async ({ data }) => {
  if (data.type !== 'run') return;
  const module = await modulePromise;
  const solver = new module.Solver();
  if (!solver.valid()) {
    postMessage({ type: 'failed', message: 'the phase-2 table is not the expected one' });
    return;
  }
  const draws = new module.ScrambleDraws(data.seed);
  const counts = Array(15).fill(0);
  const start = performance.now();
  let done = 0;
  let shown = start;
  while (done < data.count) {
    const piece = Math.min(data.count - done, 25);
    solver.countOptimalLengths(draws, piece, counts);
    done += piece;
    const now = performance.now();
    if (now - shown > 100 || done === data.count) {
      shown = now;
      postMessage({ type: 'progress', done, counts });
    }
  }
  postMessage({ type: 'done', counts, ms: performance.now() - start });
  draws.delete();
  solver.delete();
};
