// Input: setting the scramble by turning dials, by typed or pasted text, at random, to all zeros,
// or from the address; and the drawing of what belongs to it (the message under the field, and
// the address, which always holds the scramble on screen).
import { clearSolution, DIALS, render } from './state.js';

const $ = (id) => document.getElementById(id);

// Text as batch input takes it, 14 integers or move text, with what people type and paste
// besides: typographic apostrophes and primes for ', lower-case pin letters, commas or semicolons
// between integers or moves, and a bracketed list. Each replacement keeps every character's
// place, so that a fault is named where the person sees it.
export function readText(vintaro, text) {
  let t = text.replace(/[\u2019\u2032]/g, "'").trim();
  if (/^\[[^\]]*\]$/.test(t)) t = ` ${t.slice(1, -1)} `;
  t = t.replace(/[,;]/g, ' ');
  if (/^\s*[UDud]/.test(t)) {
    t = t.replace(/(^|\s)([UDud]{4})(\s+)([ud])/g, (m, before, pinLetters, space, wheel) => `${before}${pinLetters.toUpperCase()}${space}${wheel}`);
  }
  return vintaro.readScramble(t);
}

export function setupInput(state, vintaro) {
  let addressed = state.scramble;

  function setScramble(scramble) {
    state.scramble = scramble.slice();
    state.motion = null;
    state.inputError = null;
    clearSolution();
    render();
  }

  function turnDial(dial, step) {
    const scramble = state.scramble.slice();
    scramble[dial] = (scramble[dial] + step + 12) % 12;
    const turns = Array(DIALS).fill(0);
    turns[dial] = step;
    state.scramble = scramble;
    state.motion = { turns, turning: [] };
    state.inputError = null;
    clearSolution();
    render();
  }

  function showError(message) {
    state.inputError = message;
    render();
  }

  $('input-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const read = readText(vintaro, $('scramble-input').value);
    if (read.error !== undefined) {
      showError(read.error);
      return;
    }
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
      showError('the address holds no scramble (its percent-encoding is broken)');
      return;
    }
    if (text === '') return;
    const read = readText(vintaro, text);
    if (read.error !== undefined) {
      showError(`the address holds no scramble (${read.error})`);
      return;
    }
    if (read.scramble.join(',') !== state.scramble.join(',')) setScramble(read.scramble);
  }
  addEventListener('hashchange', readAddress);

  // The message under the field, and the address, written when the scramble changes.
  function drawInput() {
    const error = $('input-error');
    const message = state.inputError;
    error.hidden = message === null;
    error.textContent = message === null ? '' : `Not a scramble: ${message}`;
    $('scramble-input').setAttribute('aria-invalid', message === null ? 'false' : 'true');
    if (state.scramble !== addressed) {
      history.replaceState(null, '', `#${state.scramble.join(',')}`);
      addressed = state.scramble;
    }
  }

  return { turnDial, readAddress, drawInput };
}
