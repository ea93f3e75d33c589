// Drawing the faces: both faces of the puzzle in SVG, laid out from the move table (faces.js),
// and drawn from the state: the dials' hands (animated the short way when a move turns them),
// and for the move about to be made the pins in its states, the wheel to turn with its arrow and
// steps, and the dials it will turn.
import { CORNER_NAMES, DIALS } from './state.js';

const SVG = 'http://www.w3.org/2000/svg';
const PITCH = 84;
const RADIUS = 30;

function svgElement(name, attributes, parent) {
  const element = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
  if (parent) parent.appendChild(element);
  return element;
}

// Draws both faces into `container`; `onTurn(dial, step)` is called when a person turns a dial
// (step +1 forward, -1 back). Returns the drawing of the state.
export function createFaces(container, slots, layout, onTurn) {
  const instances = []; // {dial, group, turn, factor, angle}
  const pins = { front: [], back: [] }; // by pin: top-left, top-right, bottom-left, bottom-right as seen from the front
  let wheelMark = null; // the turn to make, drawn on the front
  let drawnScramble = null;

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
        // Seen from the back, left and right swap: the pin drawn at the back's (r, c) is the
        // front's (r, 1 - c).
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
        group.addEventListener('click', (event) => onTurn(dial, event.shiftKey || event.altKey || event.ctrlKey || event.metaKey ? -1 : 1));
        group.addEventListener('contextmenu', (event) => {
          event.preventDefault();
          onTurn(dial, -1);
        });
        group.addEventListener('keydown', (event) => {
          const steps = { ArrowUp: 1, ArrowRight: 1, '+': 1, ArrowDown: -1, ArrowLeft: -1, '-': -1, Enter: 1, ' ': 1 };
          if (!(event.key in steps)) return;
          event.preventDefault();
          onTurn(dial, event.shiftKey && (event.key === 'Enter' || event.key === ' ') ? -1 : steps[event.key]);
        });
      }),
    );
    return box;
  }

  container.append(
    drawFace('Front', 'turned by the u moves', layout.front, false),
    drawFace('Back', 'seen from the back; corners are d0 d2 d6 d8', layout.back, true),
  );

  // The dials at `scramble`. With a motion, the hands turn by its signed positions (animated
  // when animation is on) and the dials it turns are marked; without one they jump.
  function drawDials(scramble, motion, animateOn) {
    const turns = motion ? motion.turns : null;
    const turning = motion ? motion.turning : [];
    const animate = turns !== null && animateOn;
    if (!animate) container.classList.add('no-animation');
    for (const item of instances) {
      const value = scramble[item.dial];
      item.angle = turns ? item.angle + turns[item.dial] * 30 * item.factor : value * 30 * item.factor;
      item.turn.style.transform = `rotate(${item.angle}deg)`;
      item.group.setAttribute('data-value', value);
      item.group.setAttribute('aria-label', `d${item.dial}, position ${value}`);
      item.group.classList.toggle('turning', turning.includes(item.dial));
    }
    if (!animate) container.getBoundingClientRect(); // the jump takes effect before transitions come back
  }

  // The front's arrow for a turn of the wheel at `corner` by `amount` (clockwise as seen from
  // the front), drawn the short way round as the short form writes it, on the outer side of the
  // corner.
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
  function drawPins(instruction) {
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

  // The state drawn: the dials when they moved, and the move about to be made (or after the
  // last one, the pins of the move made).
  return function drawFaces(state) {
    if (state.scramble !== drawnScramble) {
      drawDials(state.scramble, state.motion, state.animate);
      drawnScramble = state.scramble;
    }
    container.classList.toggle('no-animation', !state.animate);
    const moves = state.sequence ? state.sequence.moves : [];
    const next = state.step < moves.length ? moves[state.step] : null;
    const shown = next ?? (state.step > 0 ? moves[state.step - 1] : null);
    drawPins(shown ? shown.instruction : null);
    const willTurn = next ? slots[next.slot].effect : Array(DIALS).fill(0);
    for (const item of instances) item.group.classList.toggle('will-turn', willTurn[item.dial] !== 0);
    if (next) {
      drawTurn(CORNER_NAMES.indexOf(next.instruction.wheel), next.amount);
    } else {
      wheelMark.setAttribute('visibility', 'hidden');
      wheelMark.removeAttribute('data-corner');
      wheelMark.removeAttribute('data-steps');
    }
  };
}
