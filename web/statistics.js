// Statistics: the optimal lengths of N scrambles drawn from a seed, counted in a worker of their
// own (the draws of vintaro_stats --count N --stop 0 --seed S), and their drawing: the progress
// with the time left, and the histogram with a bar per length in proportion to its count.
import { render } from './state.js';

const $ = (id) => document.getElementById(id);

function drawHistogram(counts) {
  const histogram = $('stats-histogram');
  if (counts === null) {
    histogram.replaceChildren();
    return;
  }
  const most = Math.max(1, ...counts);
  const cells = [];
  counts.forEach((count, length) => {
    const len = document.createElement('span');
    len.className = 'len';
    len.textContent = length;
    // The track is a block as wide as its grid column; the bar a block of its share of that.
    const track = document.createElement('div');
    track.className = 'track';
    const bar = document.createElement('div');
    bar.className = 'bar';
    bar.dataset.testid = `stats-bar-${length}`;
    bar.dataset.count = count;
    bar.style.width = `${(100 * count) / most}%`;
    bar.title = `${count} scrambles of length ${length}`;
    bar.setAttribute('role', 'img');
    bar.setAttribute('aria-label', `length ${length}: ${count} scrambles`);
    track.appendChild(bar);
    const number = document.createElement('span');
    number.className = 'count';
    number.textContent = count;
    cells.push(len, track, number);
  });
  histogram.replaceChildren(...cells);
}

export function setupStatistics(state) {
  const stats = state.stats;
  let worker = null;
  let drawnCounts = null;

  $('stats-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const count = Number($('stats-count').value);
    const seed = Number($('stats-seed').value);
    if (!Number.isInteger(count) || count < 1 || count > 1e6 || !Number.isInteger(seed) || seed < 0 || seed > 4294967295) {
      stats.error = 'N must be a whole number 1 … 1,000,000 and the seed 0 … 4294967295.';
      render();
      return;
    }
    if (worker) worker.terminate();
    worker = new Worker(new URL('./stats_worker.js', import.meta.url), { type: 'module' });
    Object.assign(stats, { running: true, count, seed, done: 0, counts: null, finished: null, status: `0 of ${count}`, error: null });
    render();
    const started = performance.now();
    worker.onmessage = ({ data }) => {
      if (data.type === 'progress') {
        stats.done = data.done;
        // The time left at the rate so far.
        const left = ((performance.now() - started) * (count - data.done)) / data.done / 1000;
        stats.status = `${data.done} of ${count}, about ${left < 10 ? left.toFixed(1) : left.toFixed(0)} s left`;
        stats.counts = data.counts.slice();
      } else if (data.type === 'done') {
        const sum = data.counts.reduce((s, n, length) => s + n * length, 0);
        stats.counts = data.counts.slice();
        // Six significant digits, as vintaro_stats prints its average.
        stats.finished = `Average: ${Number((sum / count).toPrecision(6))} moves over ${count} scrambles (seed ${seed}), ${(data.ms / 1000).toFixed(1)} s.`;
        stats.status = `${count} of ${count}: done`;
        stats.running = false;
        worker.terminate();
        worker = null;
      } else if (data.type === 'failed') {
        stats.status = data.message;
        stats.running = false;
      }
      render();
    };
    worker.postMessage({ type: 'run', count, seed });
  });

  $('stats-cancel').addEventListener('click', () => {
    if (!worker) return;
    worker.terminate();
    worker = null;
    stats.status = `cancelled at ${stats.done} of ${stats.count}`;
    stats.running = false;
    render();
  });

  return function drawStatistics() {
    const error = $('stats-error');
    error.hidden = stats.error === null;
    if (stats.error !== null) error.textContent = stats.error;
    $('stats-run').disabled = stats.running;
    $('stats-cancel').disabled = !stats.running;
    if (stats.count > 0) {
      $('stats-progress').max = stats.count;
      $('stats-progress').value = stats.done;
    }
    $('stats-status').textContent = stats.status;
    if (stats.counts !== drawnCounts) {
      drawnCounts = stats.counts;
      drawHistogram(stats.counts);
    }
    const histogram = $('stats-histogram');
    if (stats.finished !== null) {
      histogram.dataset.counts = JSON.stringify(stats.counts);
    } else {
      histogram.removeAttribute('data-counts');
    }
    $('stats-average').textContent = stats.finished ?? '';
  };
}
