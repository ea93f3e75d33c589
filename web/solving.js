// Solving and stepping: the solver's worker, a solve of the scramble on screen, the moves that
// set the scramble up from all zeros, and stepping through either as the hands make each move;
// and the drawing of what belongs to it (the status line, the solution's figures and moves, the
// step controls and the sentence for the move about to be made).
import { clearSolution, DIALS, isReady, render } from './state.js';

const $ = (id) => document.getElementById(id);
const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);

export function setupSolving(state, vintaro, slots) {
  let drawnEngine = null;
  let drawnSequence = null;

  const worker = new Worker(new URL('./solver_worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (data.type === 'ready') {
      state.engine = { valid: data.valid, tableMs: data.ms, pageMs: performance.now(), version: data.version, isa: data.isa };
      render();
    } else if (data.type === 'solution' && data.id === state.request) {
      showSolution(data.solution, data.ms);
    }
  };
  worker.onerror = (event) => {
    state.engine = { failed: event.message || 'the worker failed to load' };
    render();
  };

  function solve() {
    if (!isReady()) return;
    const wantSetup = state.wantSetup;
    clearSolution();
    state.wantSetup = wantSetup;
    state.solving = true;
    render();
    worker.postMessage({ type: 'solve', id: state.request, scramble: state.scramble });
  }
  $('solve').addEventListener('click', () => {
    state.wantSetup = false;
    solve();
  });

  function showSolution(solution, ms) {
    state.solving = false;
    state.solution = solution;
    state.solveMs = ms;
    state.sequence = { kind: 'solution', moves: solution.moves };
    state.step = 0;
    if (state.wantSetup) {
      startSetup();
    } else {
      render();
    }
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
    state.sequence = { kind: 'setup', moves };
    state.step = 0;
    state.scramble = Array(DIALS).fill(0);
    state.motion = null;
    render();
    $('faces').scrollIntoView({ block: 'start' });
  }

  $('setup').addEventListener('click', () => {
    if (!isReady()) return;
    // Part-way through the set-up moves the dials are not the scramble: start them again.
    if (state.sequence && state.sequence.kind === 'setup') {
      state.step = 0;
      state.scramble = Array(DIALS).fill(0);
      state.motion = null;
      render();
      return;
    }
    if (state.solution && state.step === 0 && state.sequence.kind === 'solution') {
      startSetup();
      return;
    }
    state.wantSetup = true;
    solve();
  });

  // Applies move `index` of the sequence forward (+1) or undoes it (-1).
  function stepMove(index, direction) {
    const move = state.sequence.moves[index];
    const amount = direction > 0 ? move.amount : 12 - move.amount;
    state.scramble = vintaro.applyMove(state.scramble, move.slot, amount);
    // The hands take the short way: amounts 7..11 turn back.
    const signed = amount <= 6 ? amount : amount - 12;
    const effect = slots[move.slot].effect;
    state.motion = { turns: effect.map((e) => e * signed), turning: effect.flatMap((e, dial) => (e !== 0 ? [dial] : [])) };
  }

  $('step-next').addEventListener('click', () => {
    if (!state.sequence || state.step >= state.sequence.moves.length) return;
    if (state.step === 0) $('faces').scrollIntoView({ block: 'start', behavior: 'instant' });
    stepMove(state.step, 1);
    state.step += 1;
    render();
  });
  $('step-prev').addEventListener('click', () => {
    if (!state.sequence || state.step === 0) return;
    state.step -= 1;
    stepMove(state.step, -1);
    render();
  });

  function drawStatus() {
    const engine = state.engine;
    if (engine === drawnEngine) return;
    drawnEngine = engine;
    if (engine.failed !== undefined) {
      $('status').textContent = `The solver could not start (${engine.failed}).`;
    } else if (!engine.valid) {
      $('status').textContent = 'The phase-2 table made here is not the expected one; the solver is off.';
    } else {
      const ready = document.createElement('span');
      ready.dataset.testid = 'ready';
      ready.dataset.tableMs = engine.tableMs.toFixed(0);
      ready.dataset.pageMs = engine.pageMs.toFixed(0);
      ready.textContent = `Ready: the table was made and checked in ${engine.tableMs.toFixed(0)} ms.`;
      $('status').replaceChildren(ready);
      $('build-info').textContent = `Vintaro ${engine.version}, the solver in WebAssembly (vector level ${engine.isa}).`;
    }
  }

  function drawSolution() {
    const solution = state.solution;
    $('solve').disabled = !isReady() || state.solving;
    $('setup').disabled = !isReady();
    $('length').textContent = solution ? solution.length : state.solving ? '…' : '–';
    $('phase1').textContent = solution ? solution.phase1 : '–';
    $('phase2').textContent = solution ? solution.length - solution.phase1 : '–';
    const ms = state.solveMs;
    $('solve-time').textContent = solution ? `${ms < 10 ? ms.toFixed(1) : ms.toFixed(0)} ms` : '–';
    $('solution').textContent = solution ? solution.text : '';
    const sequence = state.sequence;
    $('scramble-moves').textContent = sequence && sequence.kind === 'setup' ? sequence.moves.map((m) => m.text).join(' ') : '';
    if (sequence !== drawnSequence) {
      drawnSequence = sequence;
      $('steps').replaceChildren(
        ...(sequence ? sequence.moves : []).map((move) => {
          const item = document.createElement('li');
          item.textContent = move.text;
          return item;
        }),
      );
    }
  }

  // The stepping controls and the sentence: the move about to be made, or after the last one
  // what was reached.
  function drawSteps() {
    const sequence = state.sequence;
    const moves = sequence ? sequence.moves : [];
    const next = state.step < moves.length ? moves[state.step] : null;
    $('step-next').disabled = next === null;
    $('step-prev').disabled = state.step === 0;
    [...$('steps').children].forEach((item, i) => {
      item.classList.toggle('done', i < state.step);
      item.classList.toggle('current', i === state.step);
    });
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
    $('step-count').textContent = sequence ? `${moves.length} ${sequence.kind === 'setup' ? 'set-up ' : ''}moves` : '';
  }

  return function drawSolving() {
    if (state.engine !== null) drawStatus();
    drawSolution();
    drawSteps();
  };
}
