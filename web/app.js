// The page: the two faces drawn from the move table, setting a scramble (dials, text, random,
// the address), solving in a worker, stepping through the solution, and the statistics run in a
// second worker. The module (vintaro/) reads text and applies moves here; the workers solve.
import { loadModule as createVintaro } from './vintaro/module.js';
import { placeDials } from './faces.js';

const DIALS = 14;
const SVG = 'http://www.w3.org/2000/svg';
const $ = (id) => document.getElementById(id);

const vintaro = await createVintaro();
const slots = vintaro.moveSlots();
const layout = placeDials(slots);

const state = {
  scramble: Array(DIALS).fill(0),
  solution: null, // {length, phase1, text, moves: [{slot, amount, text}]}
  step: 0,
  request: 0, // id of the solve whose answer is awaited
  ready: false,
};

// ---------------------------------------------------------------------------------------------
// The faces.

const instances = []; // {dial, group, turn, factor, angle}

function svgElement(name, attributes, parent) {
  const element = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
  if (parent) parent.appendChild(element);
  return element;
}

const PITCH = 84;
const RADIUS = 30;

function drawFace(title, subtitle, grid, onBack) {
  const box = document.createElement('div');
  box.className = 'face';
  const svg = svgElement('svg', { viewBox: '0 0 270 318', role: 'group', 'aria-label': title });
  box.appendChild(svg);
  svgElement('rect', { x: 1, y: 1, width: 268, height: 316, rx: 14, fill: '#f8f9fb', stroke: '#c8d0da' }, svg);
  svgElement('text', { x: 135, y: 24, class: 'face-title' }, svg).textContent = title;
  svgElement('text', { x: 135, y: 40, class: 'face-sub' }, svg).textContent = subtitle;
  const left = 135 - PITCH;
  const top = 90;
  for (let r = 0; r < 2; r++) {
    for (let c = 0; c < 2; c++) {
      svgElement('circle', { class: 'pin', cx: left + c * PITCH + PITCH / 2, cy: top + r * PITCH + PITCH / 2, r: 4 }, svg);
    }
  }
  grid.forEach((row, r) =>
    row.forEach((dial, c) => {
      const corner = dial < 9 && dial % 2 === 0 && dial !== 4;
      // Each dial is tested and reached by the keyboard on one face: d0..d8 on the front.
      const primary = onBack ? dial >= 9 : true;
      const group = svgElement('g', {
        class: `dial${corner ? ' corner' : ''}`,
        transform: `translate(${left + c * PITCH},${top + r * PITCH})`,
        'data-dial': dial,
        'data-face': onBack ? 'back' : 'front',
        'data-row': r,
        'data-col': c,
        role: 'button',
        tabindex: primary ? 0 : -1,
      }, svg);
      if (primary) group.setAttribute('data-testid', `dial-${dial}`);
      svgElement('circle', { class: 'rim', r: RADIUS }, group);
      for (let t = 0; t < 12; t++) {
        const a = (t * Math.PI) / 6;
        svgElement('circle', { class: 'tick', cx: 25 * Math.sin(a), cy: -25 * Math.cos(a), r: t % 3 ? 1.3 : 2.2 }, group);
      }
      const turn = svgElement('g', { class: 'turn' }, group);
      svgElement('line', { class: 'hand', x1: 0, y1: 3, x2: 0, y2: -21 }, turn);
      svgElement('circle', { class: 'hub', r: 3.5 }, group);
      svgElement('text', { class: 'name', y: RADIUS + 14 }, group).textContent = `d${dial}`;
      const factor = onBack && dial < 9 ? layout.mirror[dial] : 1;
      instances.push({ dial, group, turn, factor, angle: 0 });
      group.addEventListener('click', (event) => turnDial(dial, event.shiftKey || event.altKey || event.ctrlKey || event.metaKey ? -1 : 1));
      group.addEventListener('contextmenu', (event) => {
        event.preventDefault();
        turnDial(dial, -1);
      });
      group.addEventListener('keydown', (event) => {
        const steps = { ArrowUp: 1, ArrowRight: 1, '+': 1, ArrowDown: -1, ArrowLeft: -1, '-': -1, Enter: 1, ' ': 1 };
        if (!(event.key in steps)) return;
        event.preventDefault();
        turnDial(dial, event.shiftKey && (event.key === 'Enter' || event.key === ' ') ? -1 : steps[event.key]);
      });
    }),
  );
  return box;
}

const faces = $('faces');
faces.append(
  drawFace('Front', 'turned by the u moves', layout.front, false),
  drawFace('Back', 'seen from the back; corners are d0 d2 d6 d8', layout.back, true),
);

// Shows state.scramble. `turns[dial]` (signed positions) animates the hands that way; without it
// the hands jump to their places.
function showDials(turns = null, turning = []) {
  const animate = turns !== null && $('animate').checked;
  if (!animate) faces.classList.add('no-animation');
  for (const item of instances) {
    const value = state.scramble[item.dial];
    item.angle = turns ? item.angle + turns[item.dial] * 30 * item.factor : value * 30 * item.factor;
    item.turn.style.transform = `rotate(${item.angle}deg)`;
    item.group.setAttribute('data-value', value);
    item.group.setAttribute('aria-label', `d${item.dial}: ${value}`);
    item.group.classList.toggle('turning', turning.includes(item.dial));
  }
  if (!animate) {
    faces.getBoundingClientRect(); // the jump takes effect before transitions come back
    faces.classList.toggle('no-animation', !$('animate').checked);
  }
}

// ---------------------------------------------------------------------------------------------
// Setting the scramble.

function writeAddress() {
  history.replaceState(null, '', `#${state.scramble.join(',')}`);
}

function clearSolution() {
  state.solution = null;
  state.step = 0;
  state.request += 1;
  $('length').textContent = '–';
  $('phase1').textContent = '–';
  $('phase2').textContent = '–';
  $('solve-time').textContent = '–';
  $('solution').textContent = '';
  $('steps').replaceChildren();
  showSteps();
}

function setScramble(scramble) {
  state.scramble = scramble.slice();
  clearSolution();
  showDials();
  writeAddress();
}

function turnDial(dial, step) {
  state.scramble[dial] = (state.scramble[dial] + step + 12) % 12;
  const turns = Array(DIALS).fill(0);
  turns[dial] = step;
  clearSolution();
  showDials(turns);
  writeAddress();
}

function showInputError(message) {
  const error = $('input-error');
  error.hidden = message === null;
  error.textContent = message === null ? '' : `Not a scramble: ${message}`;
  $('scramble-input').setAttribute('aria-invalid', message === null ? 'false' : 'true');
}

// Text as batch input takes it: 14 integers (commas allowed between them) or move text.
function readText(text) {
  const trimmed = text.trim();
  return vintaro.readScramble(/^[UD]/.test(trimmed) ? trimmed : trimmed.replaceAll(',', ' '));
}

$('input-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const read = readText($('scramble-input').value);
  if (read.error !== undefined) {
    showInputError(read.error);
    return;
  }
  showInputError(null);
  setScramble(read.scramble);
});

$('random').addEventListener('click', () => {
  const seed = crypto.getRandomValues(new Uint32Array(1))[0];
  const draws = new vintaro.ScrambleDraws(seed);
  setScramble(draws.next());
  draws.delete();
});
$('zero').addEventListener('click', () => setScramble(Array(DIALS).fill(0)));

function readAddress() {
  const text = decodeURIComponent(location.hash.slice(1));
  if (text === '') return;
  const read = readText(text);
  if (read.error !== undefined) {
    showInputError(`the address holds no scramble (${read.error})`);
    return;
  }
  if (read.scramble.join(',') !== state.scramble.join(',')) setScramble(read.scramble);
}
addEventListener('hashchange', readAddress);

// ---------------------------------------------------------------------------------------------
// Solving and stepping.

const worker = new Worker(new URL('./solver_worker.js', import.meta.url), { type: 'module' });
worker.onmessage = ({ data }) => {
  if (data.type === 'ready') {
    if (!data.valid) {
      $('status').textContent = 'The phase-2 table made here is not the expected one; the solver is off.';
      return;
    }
    state.ready = true;
    $('solve').disabled = false;
    const ready = document.createElement('span');
    ready.dataset.testid = 'ready';
    ready.dataset.tableMs = data.ms.toFixed(0);
    ready.dataset.pageMs = performance.now().toFixed(0);
    ready.textContent = `Ready: the table was made and checked in ${data.ms.toFixed(0)} ms.`;
    $('status').replaceChildren(ready);
    $('build-info').textContent = `Vintaro ${data.version}, the solver in WebAssembly (vector level ${data.isa}).`;
  } else if (data.type === 'solution' && data.id === state.request) {
    showSolution(data.solution, data.ms);
  }
};

worker.onerror = (event) => {
  $('status').textContent = `The solver could not start (${event.message || 'the worker failed to load'}).`;
};

function solve() {
  if (!state.ready) return;
  clearSolution();
  $('length').textContent = '…';
  $('solve').disabled = true;
  worker.postMessage({ type: 'solve', id: state.request, scramble: state.scramble });
}
$('solve').addEventListener('click', solve);

function showSolution(solution, ms) {
  $('solve').disabled = false;
  state.solution = solution;
  state.step = 0;
  $('length').textContent = solution.length;
  $('phase1').textContent = solution.phase1;
  $('phase2').textContent = solution.length - solution.phase1;
  $('solve-time').textContent = `${ms < 10 ? ms.toFixed(1) : ms.toFixed(0)} ms`;
  $('solution').textContent = solution.text;
  $('steps').replaceChildren(
    ...solution.moves.map((move) => {
      const item = document.createElement('li');
      item.textContent = move.text;
      return item;
    }),
  );
  showSteps();
}

function showSteps() {
  const moves = state.solution ? state.solution.moves : [];
  $('step-next').disabled = state.step >= moves.length;
  $('step-prev').disabled = state.step === 0;
  [...$('steps').children].forEach((item, i) => {
    item.classList.toggle('done', i < state.step - 1);
    item.classList.toggle('current', i === state.step - 1);
  });
  $('step-count').textContent = state.solution
    ? state.step === 0
      ? `${moves.length} moves`
      : `move ${state.step} of ${moves.length}${state.step === moves.length ? ': solved' : ''}`
    : '';
}

// Applies move `index` of the solution forward (+1) or undoes it (-1).
function stepMove(index, direction) {
  const move = state.solution.moves[index];
  const amount = direction > 0 ? move.amount : 12 - move.amount;
  state.scramble = vintaro.applyMove(state.scramble, move.slot, amount);
  // The hands take the short way: amounts 7..11 turn back.
  const signed = amount <= 6 ? amount : amount - 12;
  const effect = slots[move.slot].effect;
  const turns = effect.map((e) => e * signed);
  showDials(turns, effect.flatMap((e, dial) => (e !== 0 ? [dial] : [])));
  writeAddress();
}

$('step-next').addEventListener('click', () => {
  if (!state.solution || state.step >= state.solution.moves.length) return;
  stepMove(state.step, 1);
  state.step += 1;
  showSteps();
});
$('step-prev').addEventListener('click', () => {
  if (!state.solution || state.step === 0) return;
  state.step -= 1;
  stepMove(state.step, -1);
  showSteps();
});

// ---------------------------------------------------------------------------------------------
// Statistics.

let statsWorker = null;

function showHistogram(counts) {
  const histogram = $('stats-histogram');
  const most = Math.max(1, ...counts);
  const cells = [];
  counts.forEach((count, length) => {
    const len = document.createElement('span');
    len.className = 'len';
    len.textContent = length;
    const track = document.createElement('span');
    const bar = document.createElement('span');
    bar.className = 'bar';
    bar.style.width = `${(100 * count) / most}%`;
    bar.title = `${count} scrambles of length ${length}`;
    track.appendChild(bar);
    const number = document.createElement('span');
    number.className = 'count';
    number.textContent = count;
    cells.push(len, track, number);
  });
  histogram.replaceChildren(...cells);
}

function statsRunning(running) {
  $('stats-run').disabled = running;
  $('stats-cancel').disabled = !running;
}

$('stats-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const count = Number($('stats-count').value);
  const seed = Number($('stats-seed').value);
  const error = $('stats-error');
  if (!Number.isInteger(count) || count < 1 || count > 1e6 || !Number.isInteger(seed) || seed < 0 || seed > 4294967295) {
    error.hidden = false;
    error.textContent = 'N must be a whole number 1 … 1,000,000 and the seed 0 … 4294967295.';
    return;
  }
  error.hidden = true;
  if (statsWorker) statsWorker.terminate();
  statsWorker = new Worker(new URL('./stats_worker.js', import.meta.url), { type: 'module' });
  const histogram = $('stats-histogram');
  histogram.removeAttribute('data-counts');
  histogram.replaceChildren();
  $('stats-average').textContent = '';
  $('stats-progress').max = count;
  $('stats-progress').value = 0;
  $('stats-status').textContent = `0 of ${count}`;
  statsRunning(true);
  statsWorker.onmessage = ({ data }) => {
    if (data.type === 'progress') {
      $('stats-progress').value = data.done;
      $('stats-status').textContent = `${data.done} of ${count}`;
      showHistogram(data.counts);
    } else if (data.type === 'done') {
      showHistogram(data.counts);
      histogram.dataset.counts = JSON.stringify(data.counts);
      const sum = data.counts.reduce((s, n, length) => s + n * length, 0);
      // Six significant digits, as vintaro_stats prints its average.
      $('stats-average').textContent = `Average: ${Number((sum / count).toPrecision(6))} moves over ${count} scrambles (seed ${seed}), ${(data.ms / 1000).toFixed(1)} s.`;
      $('stats-status').textContent = `${count} of ${count}: done`;
      statsRunning(false);
      statsWorker.terminate();
      statsWorker = null;
    } else if (data.type === 'failed') {
      $('stats-status').textContent = data.message;
      statsRunning(false);
    }
  };
  statsWorker.postMessage({ type: 'run', count, seed });
});

$('stats-cancel').addEventListener('click', () => {
  if (!statsWorker) return;
  statsWorker.terminate();
  statsWorker = null;
  $('stats-status').textContent = `cancelled at ${$('stats-progress').value} of ${$('stats-progress').max}`;
  statsRunning(false);
});

// ---------------------------------------------------------------------------------------------

$('animate').addEventListener('change', () => faces.classList.toggle('no-animation', !$('animate').checked));
showDials();
readAddress();
showSteps();
