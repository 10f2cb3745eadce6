// The built page in chromium: node tests/web/browser_test.mjs build-web/page
// Each test loads the page afresh (a new game) and reads what it shows from
// the #screen rows, against the game model; no test may see a page error.
// This file: the page on a desktop. With it run the phone's tests, the live
// region's, the player who only listens, the accessibility checker's and the
// page kept offline.

import assert from 'node:assert/strict';
import {join, resolve} from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {
  DESKTOP, PHONE, framesDrawn, layoutShifts, openGame, screenRows, waitFor, waitRows,
} from './page_session.mjs';
import './axe_test.mjs';
import './listener_test.mjs';
import './offline_test.mjs';
import './phone_test.mjs';
import './spoken_test.mjs';
import {
  isTitle, keyName, pageFolder, rowsAre, session, skipTitle, startPlay, waitBoard, waitPlay,
  waitSeconds, withGame, withGameIn,
} from './test_fixture.mjs';

const rowsFrom = (text) => text.split('\n').map((row) => row.trimEnd());

// What the keys and the end's control are: [visible on-screen keys], whether
// the new game shows, and the focused element's id.
const controls = (page) => page.evaluate(() => ({
  keys: [...document.querySelectorAll('#controls .key')]
      .filter((key) => key.getClientRects().length > 0).map((key) => key.id),
  newGame: document.getElementById('new-game').getClientRects().length > 0,
  focused: document.activeElement?.id ?? null,
}));

// Tab to the new game once it takes keys, then Enter: a new game at its title.
async function newGameByKeyboard(page) {
  await waitFor(() => page.evaluate(() => document.getElementById('new-game')
      .hasAttribute('aria-disabled')), (resting) => !resting, 'the new game', 5000, String);
  await page.keyboard.press('Tab');
  assert.equal((await controls(page)).focused, 'new-game');
  await page.keyboard.press('Enter');
  await waitRows(page, (rows) => isTitle(rows) && !rows.includes(session.model.FAREWELL),
      'the title of a new game');
}

test('the title, then the attract loop runs out by itself in its ten pauses', async () => {
  const {ATTRACT_PIECES, ATTRACT_SECONDS} = session.model;
  const titles = await Promise.all(
      Array.from({length: ATTRACT_PIECES}, (_, pieces) => session.model.title_rows(pieces)));
  await withGame(async (page) => {
    await waitRows(page, isTitle, 'the title');
    // The grid shows it too: some cell of the title row is not black.
    const lit = await page.evaluate((rows) => {
      const grid = document.getElementById('grid');
      const pixels = grid.getContext('2d').getImageData(0, 0, grid.width, grid.height / rows).data;
      return pixels.some((value, i) => i % 4 !== 3 && value > 64);
    }, session.model.ROWS);
    assert.ok(lit, 'the grid shows the title row');

    await waitBoard(page);
    // The pace is the game's: the times the page got each screen from it.
    const presented = await page.evaluate(() => window.presented);
    const shownTitles = presented.filter((entry) => isTitle(entry.rows));
    const shownBoard = [];
    for (const entry of presented) {
      if (await session.model.read_board(entry.rows) !== null) shownBoard.push(entry);
    }
    const seconds = (shownBoard[0].time - shownTitles[0].time) / 1000;
    console.log(`# attract loop: ${seconds.toFixed(3)} s`);
    assert.ok(Math.abs(seconds - ATTRACT_SECONDS) <= ATTRACT_SECONDS / 100,
        `the attract loop took ${seconds.toFixed(3)} s`);
    // The game hides the cursor before it shows anything.
    assert.deepEqual(presented.filter((entry) => entry.cursorShown).map((e) => e.rows[0]), []);
    // One piece a pass, each shown; the last is cleared at once.
    const drawnTitles = (await page.evaluate(() => window.screenLog))
        .map((entry) => rowsFrom(entry.text)).filter(isTitle);
    assert.deepEqual(drawnTitles, titles);
  });
});

test('one key leaves the title for the board; the reveal; a solve, its exact report, a new game',
    async () => {
      const {model} = session;
      await withGame(async (page) => {
        const board = await skipTitle(page);
        assert.deepEqual(await screenRows(page), await model.board_rows(board.word, board.arrangement));
        // Waiting at the prompt, the game sleeps until a key: no timer, no
        // frame in the second measured.
        const before = await page.evaluate(() => [window.timersSet, window.presented.length]);
        await page.waitForTimeout(1000);
        assert.deepEqual(await page.evaluate(() => [window.timersSet, window.presented.length]),
            before);

        // The reveal: the arrangement appears letter by letter on the play row.
        const revealFrom = await page.evaluate(() => window.screenLog.length);
        const play = await startPlay(page, board);
        const reveal = await Promise.all(Array.from({length: board.word.length - 1},
            (_, letters) => model.revealed_rows(board.word, board.arrangement, letters + 1)));
        const drawn = (await page.evaluate((from) => window.screenLog.slice(from), revealFrom))
            .map((entry) => JSON.stringify(rowsFrom(entry.text)));
        const revealed = reveal.filter((rows) => drawn.includes(JSON.stringify(rows)));
        assert.ok(revealed.length >= 2, `the letters came one by one: ${revealed.length} shown`);
        const screens = [await model.board_rows(board.word, board.arrangement), ...reveal,
          play.start.rows].map((rows) => JSON.stringify(rows));
        for (const rows of drawn) assert.ok(screens.includes(rows), rows);

        // Keys typed faster than the game shows them all count.
        const keys = await model.keys_to_solve(board.word, board.arrangement);
        const started = Date.now();
        for (const key of keys) await page.keyboard.press(keyName(key));
        const seconds = await waitSeconds(page);
        assert.ok(seconds <= Math.ceil((Date.now() - started) / 1000) + 1, `${seconds} s`);
        const solved = await model.play_through(board.word, board.arrangement, keys, seconds);
        assert.deepEqual(await screenRows(page), solved.steps.at(-1).rows);

        // The last screen stays, with nothing added; keys change nothing,
        // not by the frames after them either.
        assert.deepEqual(await controls(page), {keys: [], newGame: true, focused: 'stage'});
        const presented = await page.evaluate(() => window.presented.length);
        await page.keyboard.press('q');
        await framesDrawn(page);
        assert.deepEqual(await screenRows(page), solved.steps.at(-1).rows);
        assert.equal(await page.evaluate(() => window.presented.length), presented);
        await newGameByKeyboard(page);
      });
    });

// Keydowns as three layouts make them: the character typed (key) and the
// key's place (code). The browser's shortcuts, judged by the character; the
// game's keys s and q (Shift+Q on QWERTY) where each layout has them; keys
// that are no moves (a key of the keypad, a letter at Q's place, a character
// by AltGr).
const everyLayout = [
  {key: 'Tab', code: 'Tab'}, {key: 'Tab', code: 'Tab', shiftKey: true},
  {key: 'F6', code: 'F6'}, {key: 'F5', code: 'F5'}, {key: 'F11', code: 'F11'},
  {key: 'F12', code: 'F12'}, {key: 'Escape', code: 'Escape'},
  {key: 'ArrowLeft', code: 'ArrowLeft', altKey: true}, {key: 'Home', code: 'Home', altKey: true},
  {key: 'Tab', code: 'Tab', ctrlKey: true}, {key: 'PageDown', code: 'PageDown', ctrlKey: true},
  {key: 'r', code: 'KeyR', metaKey: true},
  // No keys for the game either: a modifier alone, a dead key, a media key.
  {key: 'Shift', code: 'ShiftLeft', shiftKey: true}, {key: 'Dead', code: 'BracketLeft'},
  {key: 'AudioVolumeUp', code: 'AudioVolumeUp'},
];
const layouts = {
  QWERTY: {
    shortcuts: [{key: 'd', code: 'KeyD', altKey: true}, {key: 'f', code: 'KeyF', altKey: true},
      ...['r', 'l', 't', 'w', 'q', 'n', 'f', 'c'].map((key) =>
        ({key, code: `Key${key.toUpperCase()}`, ctrlKey: true})),
      {key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true},
      {key: '1', code: 'Digit1', ctrlKey: true}, {key: '=', code: 'Equal', ctrlKey: true},
      {key: '-', code: 'Minus', ctrlKey: true}],
    s: {key: 's', code: 'KeyS'}, q: {key: 'Q', code: 'KeyQ', shiftKey: true},
    others: [{key: 'ArrowUp', code: 'Numpad8'}, {key: 'x', code: 'KeyX', shiftKey: true}],
  },
  Dvorak: {
    shortcuts: [{key: 'd', code: 'KeyH', altKey: true}, {key: 'r', code: 'KeyO', ctrlKey: true},
      {key: 'l', code: 'KeyP', ctrlKey: true}, {key: 't', code: 'KeyK', ctrlKey: true},
      {key: 'w', code: 'Comma', ctrlKey: true}, {key: 'q', code: 'KeyX', ctrlKey: true},
      {key: 'I', code: 'KeyC', ctrlKey: true, shiftKey: true}],
    s: {key: 's', code: 'Semicolon'}, q: {key: 'q', code: 'KeyX'},
    others: [{key: "'", code: 'KeyQ'}],
  },
  AZERTY: {
    shortcuts: [{key: 'd', code: 'KeyD', altKey: true}, {key: 'w', code: 'KeyZ', ctrlKey: true},
      {key: 'q', code: 'KeyA', ctrlKey: true}, {key: 'r', code: 'KeyR', ctrlKey: true},
      {key: '&', code: 'Digit1', ctrlKey: true}, {key: '=', code: 'Equal', ctrlKey: true},
      {key: '-', code: 'Digit6', ctrlKey: true}],
    s: {key: 's', code: 'KeyS'}, q: {key: 'q', code: 'KeyA'},
    others: [{key: 'a', code: 'KeyQ'},
      {key: '@', code: 'Digit0', ctrlKey: true, altKey: true, modifierAltGraph: true}],
  },
};

// Dispatches keydowns at the focused element; returns which the page took
// from the browser.
const dispatched = (page, inits) => page.evaluate((events) => events.map((init) => {
  const event = new KeyboardEvent('keydown', {...init, bubbles: true, cancelable: true});
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event.defaultPrevented;
}), inits);

for (const [name, layout] of Object.entries(layouts)) {
  test(`${name}: the browser's keys stay the browser's at the title, the prompt and in play, ` +
      'and the game never sees them; s and q by the character typed', async () => {
    const {model} = session;
    const shortcuts = [...everyLayout, ...layout.shortcuts];
    const none = shortcuts.map(() => false);
    await withGame(async (page) => {
      // The keys the game has taken, from the given count on.
      const takenSince = async (count) => (await page.evaluate(() => window.keysTaken))
          .slice(count);
      await waitRows(page, isTitle, 'the title');
      assert.deepEqual(await dispatched(page, shortcuts), none, 'at the title');
      // Behind them in the queue, the layout's s: the first key the game takes.
      assert.deepEqual(await dispatched(page, [layout.s]), [true]);
      const board = await waitBoard(page);
      assert.deepEqual(await takenSince(0), [layout.s]);

      assert.deepEqual(await dispatched(page, shortcuts), none, 'at the prompt');
      await dispatched(page, [{key: ' ', code: 'Space'}]);
      await waitPlay(page, board);
      assert.deepEqual(await takenSince(1), [{key: ' ', code: 'Space'}]);

      assert.deepEqual(await dispatched(page, shortcuts), none, 'in play');
      // The keys that are no moves do nothing; the layout's s exchanges.
      const plan = [...layout.others, layout.s];
      assert.deepEqual(await dispatched(page, plan), plan.map(() => true));
      const played = await model.play_through(board.word, board.arrangement, ['s']);
      if (played.solved) return;
      await waitRows(page, rowsAre(played.steps[0].rows), 'the exchange');
      await dispatched(page, [layout.q]);
      await waitRows(page, rowsAre(await model.farewell_rows(played.steps[0].rows,
          model.PLAY_FAREWELL_ROW)), 'the farewell');
      assert.deepEqual(await takenSince(2),
          [...plan, layout.q].map(({key, code}) => ({key, code})));
      // Ended, the run leaves every key to the browser.
      await waitRows(page, async () => (await controls(page)).newGame, 'the new game');
      assert.deepEqual(await dispatched(page, [...shortcuts, layout.s, layout.q]),
          [...none, false, false]);
    });
  });
}

test('Tab and Shift+Tab move the focus as in any page, a click brings it back; the game ' +
    'sees neither', async () => {
  const {model} = session;
  await withGame(async (page) => {
    const board = await skipTitle(page);
    const play = await startPlay(page, board);
    const focused = () => page.evaluate(() => document.activeElement?.id || 'nothing');
    assert.equal(await focused(), 'stage');
    await page.keyboard.press('Tab');
    assert.notEqual(await focused(), 'stage');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'stage');
    await page.keyboard.press('Tab');
    await page.mouse.click(5, 5);
    assert.equal(await focused(), 'stage');
    await page.keyboard.press('q');
    await waitRows(page, rowsAre(await model.farewell_rows(play.start.rows,
        model.PLAY_FAREWELL_ROW)), 'the farewell');
    assert.deepEqual((await page.evaluate(() => window.keysTaken)).map((key) => key.key),
        ['x', 'Enter', 'q']);
  });
});

test('keys the game does not use do nothing in play; q quits there', async () => {
  const {model} = session;
  await withGame(async (page) => {
    const board = await skipTitle(page);
    await startPlay(page, board);
    for (const key of ['ArrowRight', 'F1', 'Alt+KeyX', 'Control+KeyC', 'Enter', 'KeyA']) {
      await page.keyboard.press(key);
    }
    await page.keyboard.press('Space');
    const step = (await model.play_through(board.word, board.arrangement, [' '])).steps[0];
    await waitRows(page, rowsAre(step.rows), 'one step of the cursor');
    await page.keyboard.press('q');
    await waitRows(page, rowsAre(await model.farewell_rows(step.rows, model.PLAY_FAREWELL_ROW)),
        'the farewell');
  });
});

test('on a desktop: no on-screen keys, the whole grid, the keys taken without a text field, ' +
    'a description, and nothing moves as the page starts', async () => {
  await withGame(async (page) => {
    await waitRows(page, isTitle, 'the title');
    assert.deepEqual(await controls(page), {keys: [], newGame: false, focused: 'stage'});
    const shown = await page.evaluate(() => {
      const grid = document.getElementById('grid');
      const stage = document.getElementById('stage');
      return {columns: grid.dataset.columns, rows: grid.dataset.rows,
        size: Number(grid.dataset.fontSize), role: stage.getAttribute('role'),
        label: stage.getAttribute('aria-label'),
        field: document.getElementById('keys').getClientRects().length,
        description: document.querySelector('meta[name="description"]')?.content ?? ''};
    });
    assert.deepEqual(shown, {columns: String(session.model.COLUMNS),
      rows: String(session.model.ROWS), size: shown.size, role: 'application',
      label: shown.label, field: 0, description: shown.description});
    assert.ok(shown.size >= 12, `${shown.size} px`);
    assert.match(shown.label, /\w/);
    assert.match(shown.description, /PIVRAK.*word/);
    assert.deepEqual(await layoutShifts(page), []);
  });
});

// The grid's text in device pixels, and whether anything drawn lies out of
// reach: the grid's box beyond the page's scrollable area.
const gridStanding = (page) => page.evaluate(() => {
  const grid = document.getElementById('grid');
  const box = grid.getBoundingClientRect();
  const page = document.scrollingElement;
  return {devicePixels: Number(grid.dataset.fontSize) * devicePixelRatio,
    columns: Number(grid.dataset.columns), rows: Number(grid.dataset.rows),
    reachable: box.left + scrollX >= 0 && box.top + scrollY >= 0 &&
        box.right + scrollX <= page.scrollWidth && box.bottom + scrollY <= page.scrollHeight};
});

test('browser zoom at 200% makes the text 1.5 times as large or more, the report in reach',
    async () => {
      const {model} = session;
      const zoomed = (factor, {width, height}) => ({viewport: {width: Math.round(width / factor),
        height: Math.round(height / factor)}, deviceScaleFactor: factor});
      const sizes = {};
      for (const shape of [DESKTOP.viewport, {width: 1920, height: 1080}]) {
        for (const factor of [1, 2]) {
          await withGameIn(zoomed(factor, shape), async (page) => {
            const board = await skipTitle(page);
            await startPlay(page, board);
            const keys = await model.keys_to_solve(board.word, board.arrangement);
            for (const key of keys) await page.keyboard.press(keyName(key));
            await waitSeconds(page);
            const rows = await screenRows(page);
            const standing = await gridStanding(page);
            assert.ok(standing.reachable, JSON.stringify(standing));
            const last = Math.max(...rows.map((row, i) => (row === '' ? 0 : i + 1)));
            assert.ok(standing.rows >= last, JSON.stringify(standing));
            assert.ok(standing.columns >= Math.max(...rows.map((row) => row.length)));
            sizes[`${shape.width} x ${shape.height} at ${factor * 100}%`] =
                standing.devicePixels;
          });
        }
        const at = (factor) => sizes[`${shape.width} x ${shape.height} at ${factor * 100}%`];
        assert.ok(at(2) >= 1.5 * at(1), JSON.stringify(sizes));
      }
      console.log(`# text in device pixels: ${JSON.stringify(sizes)}`);
    });

test('forced colours: the pressed key stands out in the system\'s colours', async () => {
  await withGameIn(PHONE, async (page) => {
    await page.emulateMedia({forcedColors: 'active'});
    await waitRows(page, isTitle, 'the title');
    const colours = () => page.evaluate(() => ['space', 'swap'].map((id) => {
      const style = getComputedStyle(document.getElementById(id));
      return `${style.backgroundColor} ${style.color}`;
    }));
    const [resting] = await colours();
    const box = await page.locator('#space').boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const touchPoints = [{x: box.x + box.width / 2, y: box.y + box.height / 2}];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints});
    const [pressed, other] = await colours();
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await cdp.detach();
    assert.equal(other, resting);
    assert.notEqual(pressed, resting);
  });
});

test('opened from a file, the page says in its grid how to serve it, and offers no keys',
    async () => {
      const address = pathToFileURL(join(resolve(pageFolder), 'index.html')).href;
      for (const descriptor of [DESKTOP, PHONE]) {
        const context = await session.browser.newContext(descriptor);
        try {
          const game = await openGame(context, address);
          const rows = await waitRows(game.page,
              (r) => r.some((row) => row.includes('make web-run')), 'the message');
          const text = rows.join(' ');
          assert.match(text, /served over http/);
          assert.match(text, /file:\/\//);
          assert.equal(await game.page.evaluate(() => window.presented.length), 0, 'a game ran');
          assert.deepEqual((await controls(game.page)).keys, []);
          assert.deepEqual(game.errors, []);
        } finally {
          await context.close();
        }
      }
    });
