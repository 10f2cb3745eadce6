// The page around the game, joined to the front of pivrak.js: the keyboard
// into a queue that the game polls, and the screen model drawn into the
// 80 x 25 grid and kept as text in #screen for screen readers and tests.
// The game's C++ turns queued keys into key texts (platform/web); this side
// only decides which keydowns the page takes from the browser.

Module.pivrak = (() => {
  'use strict';

  const columns = 80;
  const rows = 25;
  const grid = document.getElementById('grid');
  const context = grid.getContext('2d', {alpha: false});
  const screenText = document.getElementById('screen');
  const keyInput = document.getElementById('keys');

  // The PC's sixteen colours, indexed by the low and high nibble of a cell's
  // attribute; the game uses 7 on 0 only.
  const palette = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];
  // Fonts that hold every glyph of code page 437 first, then what each
  // system has; the generic monospace last.
  const fontStack = "'DejaVu Sans Mono', 'Noto Sans Mono', 'Liberation Mono', 'Cascadia Mono', " +
      "Consolas, Menlo, 'Lucida Console', 'Courier New', monospace";

  // --- keys ---------------------------------------------------------------

  const queue = [];
  let keyWaiter = null;
  let namedCodes = new Set();

  function enqueue(key, code, modifiers) {
    queue.push({key, code, modifiers});
    if (keyWaiter !== null) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  }

  // The modifier bits as the game's key table counts them, and AltGr.
  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.ctrlKey ? 4 : 0) |
        (event.getModifierState('AltGraph') ? 16 : 0);
  }

  // Keys the browser keeps: reload, full screen, developer tools, closing,
  // opening and switching tabs and windows, the address bar, zoom, and every
  // combination with Meta (the Mac's Command).
  function isBrowserKey(event) {
    if (event.metaKey) return true;
    if (/^F(5|11|12)$/.test(event.code)) return true;
    if (event.getModifierState('AltGraph')) return false;
    if (event.altKey && event.code === 'F4') return true;
    if (!event.ctrlKey) return false;
    if (event.shiftKey && /^Key[CIJNQRTW]$/.test(event.code)) return true;
    return /^(Key[LNQRTW]|Digit\d|Tab|PageUp|PageDown|F4|Equal|Minus|NumpadAdd|NumpadSubtract)$/
        .test(event.code);
  }

  const isOneCharacter = (text) => [...text].length === 1;

  document.addEventListener('keydown', (event) => {
    // During a composition (an input method, a dead key) the characters come
    // at its end, one key each.
    if (event.isComposing || event.keyCode === 229 || event.key === 'Dead') return;
    if (isBrowserKey(event)) return;
    // Modifiers alone, media keys and the like are no keys for the game.
    if (!isOneCharacter(event.key) && !namedCodes.has(event.code) && !namedCodes.has(event.key)) {
      return;
    }
    event.preventDefault();
    enqueue(event.key, event.code, modifiersOf(event));
  });

  // The characters of a composition, and text that came without a keydown
  // the page took (virtual keyboards): one key per character.
  function typeText(text) {
    for (const character of text) enqueue(character, '', 0);
  }
  keyInput.addEventListener('compositionend', (event) => {
    typeText(event.data || '');
    keyInput.value = '';
  });
  keyInput.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (event.inputType === 'insertText' && event.data) typeText(event.data);
    keyInput.value = '';
  });
  // The hidden input holds the focus, so that compositions have a place.
  const focusKeys = () => keyInput.focus({preventScroll: true});
  document.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    focusKeys();
  });
  window.addEventListener('focus', focusKeys);
  focusKeys();

  // --- the screen -----------------------------------------------------------

  const cellCount = columns * rows;
  const wanted = new Uint32Array(cellCount);  // character | attribute << 24
  const drawn = new Uint32Array(cellCount);
  const cursor = {row: 1, column: 1, shown: false};
  let frameAsked = false;
  let cell = {width: 0, height: 0, ascent: 0};

  // The cell of a font size: the advance of M, and the height of the full
  // block, so that blocks and box lines meet from row to row.
  function cellOf(size) {
    context.font = `${size}px ${fontStack}`;
    const block = context.measureText('\u2588');
    const ascent = Math.ceil(block.actualBoundingBoxAscent || size * 0.8);
    const descent = Math.ceil(block.actualBoundingBoxDescent || size * 0.25);
    return {width: context.measureText('M').width, height: ascent + descent, ascent};
  }

  function layout() {
    const scale = window.devicePixelRatio || 1;
    // The largest font from 32 px down to 8 px whose grid fits the window.
    let size = 32;
    cell = cellOf(size);
    while (size > 8 &&
        (cell.width * columns > window.innerWidth || cell.height * rows > window.innerHeight)) {
      cell = cellOf(--size);
    }
    const width = Math.ceil(cell.width * columns);
    const height = cell.height * rows;
    grid.width = Math.round(width * scale);
    grid.height = Math.round(height * scale);
    grid.style.width = `${width}px`;
    grid.style.height = `${height}px`;
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.font = `${size}px ${fontStack}`;
    context.textBaseline = 'alphabetic';
    context.fillStyle = palette[0];
    context.fillRect(0, 0, width, height);
    drawn.fill(0xffffffff);  // nothing drawn yet: every cell differs
  }

  function paintCell(index) {
    const value = wanted[index];
    const attribute = value >>> 24;
    const character = value & 0xffffff;
    const x = (index % columns) * cell.width;
    const y = Math.floor(index / columns) * cell.height;
    context.fillStyle = palette[(attribute >> 4) & 7];
    // A little wider than the cell, so that no seam stays between cells.
    context.fillRect(x, y, cell.width + 0.5, cell.height);
    if (character > 32) {
      context.fillStyle = palette[attribute & 15];
      context.fillText(String.fromCodePoint(character), x, y + cell.ascent);
    }
    drawn[index] = value;
  }

  function paintCursor() {
    const index = (cursor.row - 1) * columns + (cursor.column - 1);
    const x = (cursor.column - 1) * cell.width;
    const y = (cursor.row - 1) * cell.height;
    const thickness = Math.max(2, Math.round(cell.height / 8));
    context.fillStyle = palette[wanted[index] >>> 24 & 15];
    context.fillRect(x, y + cell.height - thickness, cell.width, thickness);
    drawn[index] = 0xffffffff;  // the cell is repainted once the cursor leaves
  }

  function rowsText() {
    const lines = [];
    for (let row = 0; row < rows; ++row) {
      let line = '';
      for (let column = 0; column < columns; ++column) {
        const character = wanted[row * columns + column] & 0xffffff;
        line += character < 32 ? ' ' : String.fromCodePoint(character);
      }
      lines.push(line);
    }
    return lines.join('\n');
  }

  function draw() {
    frameAsked = false;
    for (let index = 0; index < cellCount; ++index) {
      if (wanted[index] !== drawn[index]) paintCell(index);
    }
    if (cursor.shown) paintCursor();
    const text = rowsText();
    if (screenText.textContent !== text) screenText.textContent = text;
  }

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(draw);
  }

  window.addEventListener('resize', () => {
    layout();
    askFrame();
  });
  layout();

  return {
    // The game's side (platform/web).
    takeKeyCodes(codes) {
      namedCodes = new Set(codes.split(' '));
    },
    takeKey() {
      return queue.shift();
    },
    keyTaken() {
      if (queue.length > 0) return Promise.resolve();
      return new Promise((resolve) => {
        keyWaiter = resolve;
      });
    },
    discardKeys() {
      queue.length = 0;
    },
    present(cells, cursorRow, cursorColumn, cursorShown) {
      wanted.set(cells);
      cursor.row = cursorRow;
      cursor.column = cursorColumn;
      cursor.shown = cursorShown;
      askFrame();
    },
  };
})();
