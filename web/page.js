// The page around the game, joined to the front of pivrak.js after
// spoken.js: the keyboard and the on-screen keys into a queue that the game
// polls, and the screen model drawn into the 80 x 25 grid, kept as text in
// #screen for screen readers and tests, and said in words in the live region
// #spoken. The game's C++ turns queued keys into key texts (platform/web);
// this side only decides which keydowns the page takes from the browser.
// None of it draws into the grid, and none of it changes what the game does
// with a key.

Module.pivrak = (() => {
  'use strict';

  const columns = 80;
  const rows = 25;
  const grid = document.getElementById('grid');
  const context = grid.getContext('2d', {alpha: false});
  const stage = document.getElementById('stage');
  const controls = document.getElementById('controls');
  const newGame = document.getElementById('new-game');
  const screenText = document.getElementById('screen');
  const spoken = document.getElementById('spoken');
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

  // On-screen keys wherever a finger can be the pointer. Where it is the
  // main pointer, nothing takes the focus by itself, since on a phone the
  // focus in the text field raises a soft keyboard over the grid; elsewhere
  // the field is hidden and the stage takes the focus (see the keys below).
  const touch = matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
  const fingerFirst = matchMedia('(pointer: coarse)').matches;
  // Browsers refuse the .wasm to a page opened from a file (below).
  const fromFile = window.location.protocol === 'file:';

  let runEnded = false;

  // --- keys ---------------------------------------------------------------

  const queue = [];
  let keyWaiter = null;
  // What the game's side hands over as it starts (takeKeyTable): the codes
  // of the keys without a character that it knows, and the bit of each
  // modifier as its key table counts them.
  let namedCodes = new Set();
  let modifierBits = {};

  function enqueue(key, code, held) {
    if (runEnded) return;
    queue.push({key, code, held});
    if (keyWaiter !== null) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  }

  // The modifiers a keydown holds, AltGr among them; the queue keeps them by
  // name, since a key may come before the game's side has said their bits.
  function heldModifiers(event) {
    return {
      shift: event.shiftKey,
      alt: event.altKey,
      ctrl: event.ctrlKey,
      altGraph: event.getModifierState('AltGraph'),
    };
  }

  // Keys the browser keeps, judged by the character the layout types (key),
  // never by the key's place: Tab and Shift+Tab (the focus moves on, as in
  // any page), Escape, the function keys (F5, F6, F11, F12 and the rest),
  // and every combination with Ctrl, Alt or Meta (the Mac's Command), which
  // is where the browsers keep their shortcuts. AltGr (which Windows reports
  // as Ctrl and Alt) types a character, and that character is the game's.
  // The game's own keys need none of these: at the title and the prompt any
  // other key does.
  function isBrowserKey(event) {
    if (event.metaKey) return true;
    if (event.key === 'Tab' || event.key === 'Escape' || /^F\d+$/.test(event.key)) return true;
    if (event.getModifierState('AltGraph')) return false;
    return event.ctrlKey || event.altKey;
  }

  // What a key that no keyboard brought holds.
  const noModifiers = {};

  const isOneCharacter = (text) => [...text].length === 1;

  document.addEventListener('keydown', (event) => {
    // Once the run has ended every key is the browser's again (Tab reaches
    // the new game).
    if (runEnded) return;
    // During a composition (an input method, a dead key) the characters come
    // at its end, one key each.
    if (event.isComposing || event.keyCode === 229 || event.key === 'Dead') return;
    if (isBrowserKey(event)) return;
    // Modifiers alone, media keys and the like are no keys for the game.
    if (!isOneCharacter(event.key) && !namedCodes.has(event.code) && !namedCodes.has(event.key)) {
      return;
    }
    event.preventDefault();
    enqueue(event.key, event.code, heldModifiers(event));
  });

  // The characters of a composition, and text that came without a keydown
  // the page took (virtual keyboards): one key per character.
  function typeText(text) {
    for (const character of text) enqueue(character, '', noModifiers);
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
  // Where the keys come from. On a desktop the stage holds the focus: an
  // application to screen readers, so that they pass the keys on, and no
  // text field, whose caret would blink (and cost) as long as the game
  // waits. Where a finger is the pointer nothing takes the focus by itself,
  // since on a phone the focus in a text field raises a soft keyboard over
  // the grid; the hidden field stays there for a screen reader's user who
  // wants to type with one.
  if (!fingerFirst) {
    keyInput.hidden = true;
    stage.tabIndex = 0;
    stage.setAttribute('role', 'application');
    stage.setAttribute('aria-label', keyInput.getAttribute('aria-label'));
  }
  const focusKeys = () => stage.focus({preventScroll: true});
  // A click anywhere brings the focus back to the game; Tab and Shift+Tab
  // move it as in any page.
  document.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (!fingerFirst) focusKeys();
  });
  if (!fingerFirst) {
    // Back in the window, the game has the keys again, unless the player
    // had moved the focus elsewhere in the page.
    window.addEventListener('focus', () => {
      if (document.activeElement === null || document.activeElement === document.body) focusKeys();
    });
    focusKeys();
  }

  // --- on-screen keys -------------------------------------------------------

  // Each key is the keydown its key on a keyboard gives. It acts as the
  // finger comes down, with the default prevented, so that the focus stays
  // where it was: one key a press, however long it is held, and no key
  // repeats. The click that follows a press (at once, or late after a long
  // one) is the same press; only a click that no pointer brought (a screen
  // reader's, or Enter on a focused key) acts by itself.
  const screenKeys = [
    {id: 'space', key: ' ', code: 'Space'},
    {id: 'swap', key: 's', code: 'KeyS'},
    {id: 'quit', key: 'q', code: 'KeyQ'},
  ];
  // A click is a PointerEvent with the pointer's type where browsers have
  // that; elsewhere a pointer's click counts at least one click in detail.
  const fromPointer = (click) => Boolean(click.pointerType) || click.detail > 0;

  function takeScreenKey({id, key, code}) {
    const button = document.getElementById(id);
    const release = () => button.classList.remove('pressed');
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.pointerType === 'mouse' && event.button !== 0) return;
      button.classList.add('pressed');
      enqueue(key, code, noModifiers);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(type, release);
    }
    button.addEventListener('click', (event) => {
      event.preventDefault();
      if (!fromPointer(event)) enqueue(key, code, noModifiers);
    });
    button.hidden = false;
  }

  // At the title and at the start prompt any key goes on, so a tap on the
  // grid is a key there: Enter, which in play is no move. A mouse's click
  // only brings the focus (above).
  stage.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse' || !event.isPrimary) return;
    enqueue('Enter', 'Enter', noModifiers);
  });

  if (touch && !fromFile) {
    document.body.classList.add('touch');
    screenKeys.forEach(takeScreenKey);
    // The new game's place is kept from the start (unseen until the end).
    newGame.hidden = false;
    controls.hidden = false;
  }
  // A long press asks for no menu, nor a selection to copy.
  controls.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- the screen -----------------------------------------------------------

  const cellCount = columns * rows;
  const wanted = new Uint32Array(cellCount);  // character | attribute << 24
  const drawn = new Uint32Array(cellCount);
  const cursor = {row: 1, column: 1, shown: false};
  let frameAsked = false;
  let cell = {width: 0, height: 0, ascent: 0};

  // On a desktop the grid shows the whole screen with its text at most 1.25
  // times the page's own text size, where that leaves it at the page's text
  // size or more. Browser zoom and the browser's text size enlarge both, so
  // at 200% the text is twice or nearly twice as large on the screen rather
  // than refitted to the smaller window. Where the whole screen would be
  // smaller, and on a touch screen, where large text matters more than blank
  // cells, the grid shows the screen's top left part that holds every cell
  // drawn so far in this run: at least 48 columns and 20 rows, as much as a
  // game fills, so that the grid keeps its size through a game, and more in
  // blocks of 16 columns and 5 rows. The part only grows; no drawn cell is
  // ever outside it. On a desktop its text keeps the page's text size even
  // where that leaves it larger than the window (the page then scrolls).
  const largestTouchSize = 32;
  const smallestSize = 8;
  const largestToTextSize = 1.25;
  const leastPart = {columns: 48, rows: 20};
  const partStep = {columns: 16, rows: 5};
  const drawnPart = {columns: 0, rows: 0};  // drawn cells so far
  let shown = {columns, rows};  // the part of the screen the grid shows

  // The cell of a font size: the advance of M, and the height of the full
  // block, so that blocks and box lines meet from row to row.
  function cellOf(size) {
    context.font = `${size}px ${fontStack}`;
    const block = context.measureText('\u2588');
    const ascent = Math.ceil(block.actualBoundingBoxAscent || size * 0.8);
    const descent = Math.ceil(block.actualBoundingBoxDescent || size * 0.25);
    return {width: context.measureText('M').width, height: ascent + descent, ascent};
  }

  // The largest font from largest down to smallest whose grid of part fits
  // the area, or the smallest.
  function fitting(part, area, largest, smallest) {
    let size = largest;
    let fitted = cellOf(size);
    while (size > smallest &&
        (fitted.width * part.columns > area.width || fitted.height * part.rows > area.height)) {
      fitted = cellOf(--size);
    }
    return {part, size, cell: fitted};
  }

  const inBlocks = (count, least, step, most) =>
    Math.min(most, least + Math.max(0, Math.ceil((count - least) / step)) * step);

  function layout() {
    const scale = window.devicePixelRatio || 1;
    const area = {width: stage.clientWidth, height: stage.clientHeight};
    const textSize = Math.round(parseFloat(getComputedStyle(document.documentElement).fontSize) ||
        16);
    const largest = touch ? largestTouchSize : Math.round(textSize * largestToTextSize);
    const legible = touch ? smallestSize : textSize;
    const whole = fitting({columns, rows}, area, largest, smallestSize);
    const part = fitting({
      columns: inBlocks(drawnPart.columns, leastPart.columns, partStep.columns, columns),
      rows: inBlocks(drawnPart.rows, leastPart.rows, partStep.rows, rows),
    }, area, largest, legible);
    const chosen = (touch ? whole.size >= part.size : whole.size >= legible) ? whole : part;
    shown = chosen.part;
    cell = chosen.cell;
    const width = Math.ceil(cell.width * shown.columns);
    const height = cell.height * shown.rows;
    grid.width = Math.round(width * scale);
    grid.height = Math.round(height * scale);
    grid.style.width = `${width}px`;
    grid.style.height = `${height}px`;
    grid.dataset.columns = shown.columns;
    grid.dataset.rows = shown.rows;
    grid.dataset.fontSize = chosen.size;
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.font = `${chosen.size}px ${fontStack}`;
    context.textBaseline = 'alphabetic';
    context.fillStyle = palette[0];
    context.fillRect(0, 0, width, height);
    drawn.fill(0xffffffff);  // nothing drawn yet: every cell differs
  }

  // A cell is drawn when it shows a character or a colour other than black.
  const isDrawn = (value) => (value & 0xffffff) > 32 || (value >>> 28 & 7) !== 0;

  // Grows the drawn part to the cells the model now holds; true if it grew
  // beyond what the grid shows.
  function growDrawnPart() {
    for (let index = 0; index < cellCount; ++index) {
      if (!isDrawn(wanted[index])) continue;
      drawnPart.rows = Math.max(drawnPart.rows, Math.floor(index / columns) + 1);
      drawnPart.columns = Math.max(drawnPart.columns, (index % columns) + 1);
    }
    if (cursor.shown) {
      drawnPart.rows = Math.max(drawnPart.rows, cursor.row);
      drawnPart.columns = Math.max(drawnPart.columns, cursor.column);
    }
    return drawnPart.columns > shown.columns || drawnPart.rows > shown.rows;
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

  // The rows as the model holds them, blanks trimmed at their ends.
  function screenRows() {
    const lines = [];
    for (let row = 0; row < rows; ++row) {
      let line = '';
      for (let column = 0; column < columns; ++column) {
        const character = wanted[row * columns + column] & 0xffffff;
        line += character < 32 ? ' ' : String.fromCodePoint(character);
      }
      lines.push(line.trimEnd());
    }
    return lines;
  }

  function draw() {
    frameAsked = false;
    if (growDrawnPart()) layout();
    for (let index = 0; index < cellCount; ++index) {
      if (wanted[index] !== drawn[index]) paintCell(index);
    }
    if (cursor.shown) paintCursor();
    const text = screenRows().join('\n');
    if (screenText.textContent !== text) screenText.textContent = text;
  }

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(draw);
  }

  // A new size of the stage (a resize, a turn of the phone, the controls
  // changing) refits the grid before the next frame is shown.
  new ResizeObserver(() => {
    layout();
    draw();
  }).observe(stage);
  layout();

  // --- the live region ------------------------------------------------------

  // What the screen says (spoken.js) goes to the live region once the screen
  // has held still for a moment, so that a burst of keys is said as its last
  // state rather than queued.
  const stillMilliseconds = 150;
  const narrate = Module.makeNarrator();
  let sayTimer = null;

  function say() {
    sayTimer = null;
    const words = narrate(screenRows());
    if (words !== '') spoken.textContent = words;
  }

  function sayWhenStill() {
    if (sayTimer !== null) clearTimeout(sayTimer);
    sayTimer = setTimeout(say, stillMilliseconds);
  }

  // --- before and after the run ---------------------------------------------

  // The end: the keys of play go (their places stay empty, so that nothing
  // under the grid moves), and the new game shows where no key stood. For a
  // moment after it shows, it takes no click, so that a tap meant for the
  // game, a little late, keeps the last screen.
  const armMilliseconds = 600;

  function ended() {
    runEnded = true;
    queue.length = 0;
    document.body.classList.add('ended');
    newGame.setAttribute('aria-disabled', 'true');
    newGame.hidden = false;
    controls.hidden = false;
    setTimeout(() => newGame.removeAttribute('aria-disabled'), armMilliseconds);
  }
  newGame.addEventListener('click', () => {
    if (!newGame.hasAttribute('aria-disabled')) window.location.reload();
  });

  // Text that the page writes into its own grid, from the top left, when the
  // game cannot run.
  function showText(lines) {
    wanted.fill(7 << 24);
    lines.forEach((line, row) => {
      [...line].forEach((character, column) => {
        wanted[row * columns + column] = character.codePointAt(0) | (7 << 24);
      });
    });
    spoken.textContent = lines.map((line) => line.trim()).filter((line) => line !== '').join(' ');
    askFrame();
  }

  // From a file the game is not started, and the grid says how to serve it.
  if (fromFile) {
    // Taking the instantiation over and never finishing it: the runtime waits
    // for ever, quietly, instead of failing to fetch.
    Module.instantiateWasm = () => ({});
    showText([
      'PIVRAK cannot start from a file.',
      '',
      'Browsers do not load its pivrak.wasm into a',
      'page opened from a file:// address: the page',
      'must be served over http. In the folder of',
      'the source, run',
      '',
      '    make web-run',
      '',
      'and open the address it prints. Any web',
      'server that serves this folder does as well.',
    ]);
  }

  return {
    // The game's side (platform/web).
    takeKeyTable(codes, bits) {
      namedCodes = new Set(codes.split(' '));
      modifierBits = bits;
    },
    takeKey() {
      const event = queue.shift();
      if (!event) return undefined;
      let modifiers = 0;
      for (const [name, bit] of Object.entries(modifierBits)) {
        if (event.held[name]) modifiers |= bit;
      }
      return {key: event.key, code: event.code, modifiers};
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
      sayWhenStill();
    },
    runEnded: ended,
    // A run-time error's report when the game had no console to write it
    // through (memory ran out first): its line in the grid, and the end.
    reportWithoutConsole(text) {
      showText(text.split('\r\n'));
      ended();
    },
  };
})();
