// Where each dial sits on the two faces, derived from the move table alone (no DOM here, so that
// Node can test it):
// - the front holds d0..d8 row by row, and each single-block u move (four dials) turns one 2x2
//   block of it;
// - the back's corners are the front's corner dials seen from the other side (left and right
//   swapped); every single-block d move turns one corner and three back dials, the back dial
//   that all four turn is the centre, and each other back dial lies between the two corners
//   whose moves turn it;
// - a dial seen from the back turns the other way, so a hand on the back is drawn mirrored where
//   the moves say so: every dial of a d move's block must seem to turn the same way.
// placeDials checks all of this against the table and throws when the table says otherwise.

const SIZE = 3;

// The four 2x2 blocks of a 3x3 grid (grid[row][col] = dial), as sorted dial lists.
function blocksOf(grid) {
  const blocks = [];
  for (let r = 0; r < 2; r++) {
    for (let c = 0; c < 2; c++) {
      blocks.push([grid[r][c], grid[r][c + 1], grid[r + 1][c], grid[r + 1][c + 1]].sort((a, b) => a - b));
    }
  }
  return blocks;
}

const key = (dials) => [...dials].sort((a, b) => a - b).join(' ');

function turned(slot) {
  const dials = [];
  slot.effect.forEach((e, dial) => {
    if (e !== 0) dials.push(dial);
  });
  return dials;
}

// slots: [{name, effect: [14 of -1, 0, 1]}] in slot order (the module's moveSlots()).
// Returns {front, back, mirror}: front[row][col] and back[row][col] are dial numbers, the back as
// seen from the back; mirror[dial] is -1 where that dial's hand on the back is drawn mirrored.
export function placeDials(slots) {
  const fail = (what) => {
    throw new Error(`the move table does not fit two 3x3 faces: ${what}`);
  };
  const front = [0, 1, 2].map((r) => [0, 1, 2].map((c) => r * SIZE + c));
  const single = slots.map((slot, index) => ({ index, slot, dials: turned(slot) })).filter((m) => m.dials.length === 4);
  const uMoves = single.filter((m) => m.slot.name.endsWith('u'));
  const dMoves = single.filter((m) => m.slot.name.endsWith('d'));
  const frontBlocks = blocksOf(front).map(key).sort();
  if (uMoves.map((m) => key(m.dials)).sort().join('|') !== frontBlocks.join('|')) {
    fail('the single-block u moves are not the four 2x2 blocks of d0..d8 row by row');
  }

  // The back: the front's corners mirrored left-right, then the rest from the d moves.
  const cornerCell = new Map();
  for (let r = 0; r < SIZE; r += 2) {
    for (let c = 0; c < SIZE; c += 2) cornerCell.set(front[r][c], [r, SIZE - 1 - c]);
  }
  const back = [0, 1, 2].map(() => [null, null, null]);
  for (const [dial, [r, c]] of cornerCell) back[r][c] = dial;
  if (dMoves.length !== 4) fail(`${dMoves.length} single-block d moves, not 4`);
  const cornerOf = new Map();
  for (const m of dMoves) {
    const corners = m.dials.filter((d) => cornerCell.has(d));
    if (corners.length !== 1 || m.dials.some((d) => d < 9 && !cornerCell.has(d))) {
      fail(`${m.slot.name} does not turn exactly one corner and three back dials`);
    }
    cornerOf.set(m.index, corners[0]);
  }
  const backDials = [...new Set(dMoves.flatMap((m) => m.dials))].filter((d) => !cornerCell.has(d)).sort((a, b) => a - b);
  for (const dial of backDials) {
    const corners = dMoves.filter((m) => m.dials.includes(dial)).map((m) => cornerOf.get(m.index));
    let cell;
    if (corners.length === 4) {
      cell = [1, 1];
    } else if (corners.length === 2) {
      const [[r0, c0], [r1, c1]] = corners.map((d) => cornerCell.get(d));
      if (r0 !== r1 && c0 !== c1) fail(`d${dial} is turned with two opposite corners`);
      cell = [(r0 + r1) / 2, (c0 + c1) / 2];
    } else {
      fail(`d${dial} is turned by ${corners.length} single-block d moves`);
    }
    if (back[cell[0]][cell[1]] !== null) fail(`d${dial} and d${back[cell[0]][cell[1]]} would share a place`);
    back[cell[0]][cell[1]] = dial;
  }
  if (back.flat().some((d) => d === null)) fail('the back is not full');

  // Every single-block d move turns a 2x2 block of the back, and every move turns whole blocks of
  // its own face.
  const backBlocks = blocksOf(back).map(key);
  for (const m of dMoves) {
    if (!backBlocks.includes(key(m.dials))) fail(`${m.slot.name} does not turn a 2x2 block of the back`);
  }
  for (const slot of slots) {
    const dials = turned(slot);
    const faceBlocks = blocksOf(slot.name.endsWith('d') ? back : front);
    const covered = new Set(faceBlocks.filter((b) => b.every((d) => dials.includes(d))).flat());
    if (key(covered) !== key(dials)) fail(`${slot.name} turns dials outside whole blocks of its face`);
  }

  // Mirroring: the back's own dials are drawn as they turn; a corner is drawn mirrored when a d
  // move turns it the other way from the back dials of its block. Every d move must then turn its
  // whole block one way on the back, and every u move its dials one way on the front.
  const mirror = Array(14).fill(1);
  const backOwn = new Set(backDials);
  for (const m of dMoves) {
    const corner = cornerOf.get(m.index);
    const own = m.slot.effect[m.dials.find((d) => backOwn.has(d))];
    mirror[corner] = own === m.slot.effect[corner] ? 1 : -1;
  }
  for (const slot of slots) {
    const d = slot.name.endsWith('d');
    const seen = new Set(turned(slot).map((dial) => slot.effect[dial] * (d && cornerCell.has(dial) ? mirror[dial] : 1)));
    if (seen.size !== 1) fail(`${slot.name} turns the dials of its face different ways`);
  }
  return { front, back, mirror };
}
