// The page: the two faces drawn from the move table, setting a scramble (dials, text, random,
// the address), solving in a worker, stepping through the solution (or through the moves that set
// the scramble up) as the hands make each move, and the statistics run in a second worker. The
// module (loaded by engine.js) reads text, applies moves and gives each move's instruction here;
// the workers solve.
import { createVintaro } from './engine.js';
import { placeDials } from './faces.js';

const DIALS = 14;
const SVG = 'http://www.w3.org/2000/svg';
const $ = (id) => document.getElementById(id);

// The service worker keeps the page's files, so that the page opens and solves again offline.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch((error) => console.warn(`working offline is not available: ${error.message}`));
}

const vintaro = await createVintaro();
const slots = vintaro.moveSlots();
const layout = placeDials(slots);

const CORNER_NAMES = ['top-left', 'top-right', 'bottom-left', 'bottom-right'];

const state = {
  scramble: Array(DIALS).fill(0),
  solution: null, // {length, phase1, text, moves: [{slot, amount, text, instruction}]}
  // The moves being stepped through: the solution's, or those that set the scramble up from
  // all zeros ({kind: 'solution' | 'setup', moves}).
  sequence: null,
  step: 0, // moves of the sequence made so far
  request: 0, // id of the solve whose answer is awaited
  ready: false,
};

// ---------------------------------------------------------------------------------------------
// The faces.

const instances = []; // {dial, group, turn, factor, angle}
const pins = { front: [], back: [] }; // by pin: top-left, top-right, bottom-left, bottom-right as seen from the front
let wheelMark = null; // the turn to make, drawn on the front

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
  const svg = svgElement('svg', { viewBox: '0 0 270 340', role: 'group', 'aria-label': title });
  box.appendChild(svg);
  svgElement('rect', { x: 1, y: 1, width: 268, height: 338, rx: 14, fill: '#f8f9fb', stroke: '#c8d0da' }, svg);
  svgElement('text', { x: 135, y: 24, class: 'face-title' }, svg).textContent = title;
  svgElement('text', { x: 135, y: 40, class: 'face-sub' }, svg).textContent = subtitle;
  const left = 135 - PITCH;
  const top = 90;
  const pinLayer = svgElement('g', {}, svg);
  for (let r = 0; r < 2; r++) {
    for (let c = 0; c < 2; c++) {
      // Seen from the back, left and right swap: the pin drawn at the back's (r, c) is the front's
      // (r, 1 - c).
      const pin = r * 2 + (onBack ? 1 - c : c);
      const element = svgElement('circle', { class: 'pin', cx: left + c * PITCH + PITCH / 2, cy: top + r * PITCH + PITCH / 2, r: 5, role: 'img', 'data-pin': pin }, pinLayer);
      if (!onBack) element.setAttribute('data-testid', `pin-${pin}`);
      (onBack ? pins.back : pins.front)[pin] = element;
    }
  }
  if (!onBack) {
    wheelMark = svgElement('g', { class: 'wheel-mark', 'data-testid': 'turn', visibility: 'hidden' }, svg);
    svgElement('path', { class: 'wheel-arc' }, wheelMark);
    svgElement('path', { class: 'wheel-head' }, wheelMark);
    svgElement('text', { class: 'wheel-label' }, wheelMark);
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
    item.group.setAttribute('aria-label', `d${item.dial}, position ${value}`);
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
  state.sequence = null;
  state.wantSetup = false;
  state.step = 0;
  // A solve still running is answered for an older request and ignored: Solve is usable again.
  state.request += 1;
  $('solve').disabled = !state.ready;
  $('scramble-moves').textContent = '';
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
  showInputError(null);
  clearSolution();
  showDials();
  writeAddress();
}

function turnDial(dial, step) {
  state.scramble[dial] = (state.scramble[dial] + step + 12) % 12;
  const turns = Array(DIALS).fill(0);
  turns[dial] = step;
  showInputError(null);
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

// Text as batch input takes it, 14 integers or move text, with what people type and paste
// besides: typographic apostrophes and primes for ', lower-case pin letters, commas or semicolons
// between integers or moves, and a bracketed list. Each replacement keeps every character's
// place, so that a fault is named where the person sees it.
function readText(text) {
  let t = text.replace(/[\u2019\u2032]/g, "'").trim();
  if (/^\[[^\]]*\]$/.test(t)) t = ` ${t.slice(1, -1)} `;
  t = t.replace(/[,;]/g, ' ');
  if (/^\s*[UDud]/.test(t)) {
    t = t.replace(/(^|\s)([UDud]{4})(\s+)([ud])/g, (m, before, pinLetters, space, wheel) => `${before}${pinLetters.toUpperCase()}${space}${wheel}`);
  }
  return vintaro.readScramble(t);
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
  let text;
  try {
    text = decodeURIComponent(location.hash.slice(1));
  } catch {
    showInputError('the address holds no scramble (its percent-encoding is broken)');
    return;
  }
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
    $('setup').disabled = false;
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
  const wantSetup = state.wantSetup;
  clearSolution();
  state.wantSetup = wantSetup;
  $('length').textContent = '…';
  $('solve').disabled = true;
  worker.postMessage({ type: 'solve', id: state.request, scramble: state.scramble });
}
$('solve').addEventListener('click', () => {
  state.wantSetup = false;
  solve();
});

function showSolution(solution, ms) {
  $('solve').disabled = false;
  state.solution = solution;
  state.sequence = { kind: 'solution', moves: solution.moves };
  state.step = 0;
  $('length').textContent = solution.length;
  $('phase1').textContent = solution.phase1;
  $('phase2').textContent = solution.length - solution.phase1;
  $('solve-time').textContent = `${ms < 10 ? ms.toFixed(1) : ms.toFixed(0)} ms`;
  $('solution').textContent = solution.text;
  showMoveList();
  if (state.wantSetup) startSetup();
  showSteps();
}

function showMoveList() {
  const moves = state.sequence ? state.sequence.moves : [];
  $('steps').replaceChildren(
    ...moves.map((move) => {
      const item = document.createElement('li');
      item.textContent = move.text;
      return item;
    }),
  );
}

// "Set up my puzzle": the moves that take all zeros to the scramble are its solution's moves,
// each turned the other way (moves add their amounts to their dials, so their order does not
// matter). Stepping through them starts from all zeros and ends at the scramble.
function startSetup() {
  state.wantSetup = false;
  const moves = state.solution.moves.map((m) => {
    const instruction = vintaro.instruction(m.slot, 12 - m.amount);
    return { slot: m.slot, amount: 12 - m.amount, text: instruction.move, instruction };
  });
  $('scramble-moves').textContent = moves.map((m) => m.text).join(' ');
  state.sequence = { kind: 'setup', moves };
  state.step = 0;
  state.scramble = Array(DIALS).fill(0);
  showDials();
  writeAddress();
  showMoveList();
  showSteps();
  $('faces').scrollIntoView({ block: 'start' });
}

$('setup').addEventListener('click', () => {
  if (!state.ready) return;
  // Part-way through the set-up moves the dials are not the scramble: start them again.
  if (state.sequence && state.sequence.kind === 'setup') {
    state.step = 0;
    state.scramble = Array(DIALS).fill(0);
    showDials();
    writeAddress();
    showSteps();
    return;
  }
  if (state.solution && state.step === 0 && state.sequence.kind === 'solution') {
    startSetup();
    return;
  }
  state.wantSetup = true;
  solve();
});

// The front's arrow for a turn of the wheel at `corner` by `amount` (clockwise as seen from the
// front), drawn the short way round as the short form writes it, on the outer side of the corner.
function drawTurn(corner, amount) {
  const clockwise = amount <= 6;
  const steps = clockwise ? amount : 12 - amount;
  const row = corner >> 1;
  const col = corner & 1;
  const cx = 135 - PITCH + col * 2 * PITCH;
  const cy = 90 + row * 2 * PITCH;
  const radius = RADIUS + 11;
  // Above a top corner; beside a bottom one, clear of the dial's name below it.
  const [from, to] = row === 0 ? [-50, 50] : col === 0 ? [200, 320] : [40, 160];
  const [a0, a1] = clockwise ? [from, to] : [to, from];
  const at = (deg) => [cx + radius * Math.sin((deg * Math.PI) / 180), cy - radius * Math.cos((deg * Math.PI) / 180)];
  const [x0, y0] = at(a0);
  const [x1, y1] = at(a1);
  const [arc, head, label] = wheelMark.children;
  arc.setAttribute('d', `M ${x0} ${y0} A ${radius} ${radius} 0 0 ${clockwise ? 1 : 0} ${x1} ${y1}`);
  // The head points along the turn at its end.
  const rad = (a1 * Math.PI) / 180;
  const sign = clockwise ? 1 : -1;
  const [dx, dy] = [sign * Math.cos(rad), sign * Math.sin(rad)];
  head.setAttribute('d', `M ${x1 + 9 * dx} ${y1 + 9 * dy} L ${x1 - 6 * dy} ${y1 + 6 * dx} L ${x1 + 6 * dy} ${y1 - 6 * dx} Z`);
  label.setAttribute('x', col === 0 ? 6 : 264);
  label.setAttribute('y', row === 0 ? cy - 46 : cy + 70);
  label.setAttribute('text-anchor', col === 0 ? 'start' : 'end');
  label.textContent = `${steps} ${clockwise ? '↻' : '↺'}`;
  wheelMark.setAttribute('data-corner', CORNER_NAMES[corner]);
  wheelMark.setAttribute('data-steps', amount);
  wheelMark.setAttribute('aria-label', `turn the ${CORNER_NAMES[corner]} wheel ${steps} ${steps === 1 ? 'step' : 'steps'} ${clockwise ? 'clockwise' : 'anticlockwise'}`);
  wheelMark.setAttribute('visibility', 'visible');
}

// The pins as a move sets them: up on the front is down on the back. Without a move, no state.
function showPins(instruction) {
  for (let pin = 0; pin < 4; pin++) {
    const up = instruction ? instruction.pins[pin] === 'up' : null;
    for (const [face, element] of [['front', pins.front[pin]], ['back', pins.back[pin]]]) {
      const out = up === null ? null : face === 'front' ? up : !up;
      if (out === null) {
        element.removeAttribute('data-state');
        element.setAttribute('aria-label', `${CORNER_NAMES[pin]} pin`);
      } else {
        element.setAttribute('data-state', out ? 'up' : 'down');
        element.setAttribute('aria-label', `${CORNER_NAMES[pin]} pin, ${out ? 'up' : 'down'}${face === 'back' ? ' on the back' : ''}`);
      }
      element.classList.toggle('up', out === true);
      element.classList.toggle('down', out === false);
    }
  }
}

const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// The stepping state drawn: the move about to be made (pins, wheel, the dials it will turn,
// the sentence), or after the last one what was reached.
function showSteps() {
  const sequence = state.sequence;
  const moves = sequence ? sequence.moves : [];
  const next = state.step < moves.length ? moves[state.step] : null;
  $('step-next').disabled = next === null;
  $('step-prev').disabled = state.step === 0;
  [...$('steps').children].forEach((item, i) => {
    item.classList.toggle('done', i < state.step);
    item.classList.toggle('current', i === state.step);
  });
  const shown = next ?? (state.step > 0 ? moves[state.step - 1] : null);
  showPins(shown ? shown.instruction : null);
  const willTurn = next ? slots[next.slot].effect : Array(DIALS).fill(0);
  for (const item of instances) item.group.classList.toggle('will-turn', willTurn[item.dial] !== 0);
  if (next) {
    drawTurn(CORNER_NAMES.indexOf(next.instruction.wheel), next.amount);
  } else {
    wheelMark.setAttribute('visibility', 'hidden');
    wheelMark.removeAttribute('data-corner');
    wheelMark.removeAttribute('data-steps');
  }
  const index = $('step-index');
  index.dataset.index = state.step;
  index.textContent = sequence ? `${state.step} / ${moves.length}` : '';
  let text = '';
  if (next) {
    const what = sequence.kind === 'setup' ? 'Set-up move' : 'Move';
    text = `${what} ${state.step + 1} of ${moves.length}, ${next.text}: ${capital(next.instruction.text)}.`;
  } else if (sequence && sequence.kind === 'setup') {
    text = 'Set up: the puzzle shows the scramble. Solve it to take it back to all zeros.';
  } else if (sequence) {
    text = moves.length === 0 ? 'Already solved: every dial is at 0.' : 'Solved: every dial is at 0.';
  }
  $('step-text').textContent = text;
  $('step-count').textContent = sequence
    ? `${moves.length} ${sequence.kind === 'setup' ? 'set-up ' : ''}moves`
    : '';
  $('setup').disabled = !state.ready;
}

// Applies move `index` of the sequence forward (+1) or undoes it (-1).
function stepMove(index, direction) {
  const move = state.sequence.moves[index];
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
  if (!state.sequence || state.step >= state.sequence.moves.length) return;
  if (state.step === 0) $('faces').scrollIntoView({ block: 'start', behavior: 'instant' });
  stepMove(state.step, 1);
  state.step += 1;
  showSteps();
});
$('step-prev').addEventListener('click', () => {
  if (!state.sequence || state.step === 0) return;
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
  const started = performance.now();
  statsWorker.onmessage = ({ data }) => {
    if (data.type === 'progress') {
      $('stats-progress').value = data.done;
      // The time left at the rate so far.
      const left = ((performance.now() - started) * (count - data.done)) / data.done / 1000;
      $('stats-status').textContent = `${data.done} of ${count}, about ${left < 10 ? left.toFixed(1) : left.toFixed(0)} s left`;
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
