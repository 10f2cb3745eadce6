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

import {DESKTOP, PHONE, framesDrawn, openGame, screenRows, waitRows} from './page_session.mjs';
import './axe_test.mjs';
import './listener_test.mjs';
import './offline_test.mjs';
import './phone_test.mjs';
import './spoken_test.mjs';
import {
  isTitle, pageFolder, rowsAre, session, waitBoard, waitPlay, waitSeconds, withGame,
} from './test_fixture.mjs';

const rowsFrom = (text) => text.split('\n').map((row) => row.trimEnd());

// Ends the attract loop with a key as soon as the title stands.
async function skipTitle(page) {
  await waitRows(page, isTitle, 'the title');
  await page.keyboard.press('x');
  return waitBoard(page);
}

// Starts the reveal and waits for play.
async function startPlay(page, board) {
  await page.keyboard.press('Enter');
  return waitPlay(page, board);
}

const keyName = (key) => (key === ' ' ? 'Space' : key);

// What the keys and the end's control are: [visible on-screen keys], whether
// the new game shows, and the focused element's id.
const controls = (page) => page.evaluate(() => ({
  keys: [...document.querySelectorAll('#controls .key')]
      .filter((key) => key.getClientRects().length > 0).map((key) => key.id),
  newGame: document.getElementById('new-game').getClientRects().length > 0,
  focused: document.activeElement?.id ?? null,
}));

// Tab to the new game, then Enter: a new game at its title.
async function newGameByKeyboard(page) {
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
        assert.deepEqual(await controls(page), {keys: [], newGame: true, focused: 'keys'});
        const presented = await page.evaluate(() => window.presented.length);
        await page.keyboard.press('q');
        await framesDrawn(page);
        assert.deepEqual(await screenRows(page), solved.steps.at(-1).rows);
        assert.equal(await page.evaluate(() => window.presented.length), presented);
        await newGameByKeyboard(page);
      });
    });

test('the page takes the game\'s keys from the browser until the run ends; Shift+Q in play',
    async () => {
      const {model} = session;
      // AltGr with Q is a character, Ctrl with Q is not.
      const events = [{key: 'x', code: 'KeyX'}, {key: 'c', code: 'KeyC', ctrlKey: true},
        {key: 'ArrowUp', code: 'Numpad8'}, {key: 'F1', code: 'F1'}, {key: 'Tab', code: 'Tab'},
        {key: '@', code: 'KeyQ', ctrlKey: true, altKey: true, modifierAltGraph: true},
        {key: 'w', code: 'KeyW', ctrlKey: true}, {key: 'q', code: 'KeyQ', ctrlKey: true},
        {key: 'F5', code: 'F5'}, {key: 'F12', code: 'F12'}, {key: 'r', code: 'KeyR', metaKey: true},
        {key: 'Shift', code: 'ShiftLeft', shiftKey: true}, {key: 'Dead', code: 'BracketLeft'},
        {key: 'AudioVolumeUp', code: 'AudioVolumeUp'}];
      const taken = (page) => page.evaluate((inits) => inits.map((init) => {
        const event = new KeyboardEvent('keydown', {...init, bubbles: true, cancelable: true});
        document.getElementById('keys').dispatchEvent(event);
        return event.defaultPrevented;
      }), events);
      await withGame(async (page) => {
        await waitRows(page, isTitle, 'the title');
        // The first key taken ends the title, the second starts play, the
        // others do nothing there.
        assert.deepEqual(await taken(page), [true, true, true, true, true, true,
          false, false, false, false, false, false, false, false]);
        const board = await waitBoard(page);
        const play = await waitPlay(page, board);
        await page.keyboard.press('Shift+KeyQ');
        const farewell = await model.farewell_rows(play.start.rows, model.PLAY_FAREWELL_ROW);
        const rows = await waitRows(page, rowsAre(farewell), 'the farewell');
        // Ended, the run leaves every key to the browser, and its last
        // screen stays.
        await waitRows(page, async () => (await controls(page)).newGame, 'the new game');
        assert.deepEqual(await screenRows(page), rows);
        assert.deepEqual(await taken(page), events.map(() => false));
        await newGameByKeyboard(page);
        await page.keyboard.press('x');
        await waitBoard(page);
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

test('a composition gives one key per character', async () => {
  const {model} = session;
  await withGame(async (page) => {
    const board = await skipTitle(page);
    await startPlay(page, board);
    const cdp = await page.context().newCDPSession(page);
    // An input method composes "s" and commits it: one exchange.
    await cdp.send('Input.imeSetComposition', {text: 's', selectionStart: 1, selectionEnd: 1});
    await cdp.send('Input.insertText', {text: 's'});
    const played = await model.play_through(board.word, board.arrangement, ['s', ' ', ' ']);
    if (played.steps.length === 1) {
      await waitSeconds(page);
      return;
    }
    await waitRows(page, rowsAre(played.steps[0].rows), 'the exchange of the composed s');
    // Text that comes without keydowns: two blanks, two steps.
    await page.keyboard.insertText('  ');
    await waitRows(page, rowsAre(played.steps[2].rows), 'two steps from two blanks');
  });
});

test('on a desktop: no on-screen keys, the whole grid, the focus in the keyboard\'s field',
    async () => {
      await withGame(async (page) => {
        await waitRows(page, isTitle, 'the title');
        assert.deepEqual(await controls(page), {keys: [], newGame: false, focused: 'keys'});
        const shown = await page.evaluate(() => {
          const grid = document.getElementById('grid');
          const field = document.getElementById('keys');
          return {columns: grid.dataset.columns, rows: grid.dataset.rows,
            size: Number(grid.dataset.fontSize),
            field: ['autocomplete', 'autocorrect', 'autocapitalize', 'spellcheck']
                .map((name) => field.getAttribute(name))};
        });
        assert.deepEqual(shown, {columns: String(session.model.COLUMNS),
          rows: String(session.model.ROWS), size: shown.size,
          field: ['off', 'off', 'off', 'false']});
        assert.ok(shown.size >= 12, `${shown.size} px`);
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
