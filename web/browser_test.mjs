// The built page in chromium: node web/browser_test.mjs build-web/page
// Each test loads the page afresh (a new game) and reads what it shows from
// the #screen rows; no test may see a page error.

import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, openGame, servePage, screenRows, waitRows} from './page_session.mjs';
import {
  FAREWELL, LOWER_MARK_ROW, PLAY_ROW, PROMPT, Play, SECONDS_ROW, TITLE_ROWS, UPPER_MARK_ROW,
  boardRows, isTitle, markRow, playRow, readBoard, resultRows, solvingKeys,
} from './player.mjs';

const pageFolder = process.argv[2] ?? new URL('../build-web/page', import.meta.url).pathname;
let server;
let browser;

before(async () => {
  server = await servePage(pageFolder);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A fresh game; at the end of the test, its page errors fail it.
async function withGame(body) {
  const game = await openGame(browser.context, server.url);
  try {
    await body(game.page);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.page.close();
  }
}

const rowsFrom = (text) => text.split('\n').map((row) => row.trimEnd());

// Ends the attract loop with a key as soon as the title stands.
async function skipTitle(page) {
  await waitRows(page, isTitle, 'the title');
  await page.keyboard.press('x');
  const rows = await waitRows(page, (r) => readBoard(r) !== null, 'the board');
  return readBoard(rows);
}

// Starts the reveal and waits for play: the marks over the first pair.
async function startPlay(page, board) {
  await page.keyboard.press('Enter');
  const play = new Play(board.word, board.arrangement);
  await waitRows(page, (rows) => rows[LOWER_MARK_ROW - 1] === markRow(1), 'play');
  return play;
}

const playRowsShow = (play) => (rows) =>
  JSON.stringify(rows.slice(UPPER_MARK_ROW - 1, LOWER_MARK_ROW)) === JSON.stringify(play.playRows());

test('the title, then the attract loop runs out by itself in 4.00 s', async () => {
  await withGame(async (page) => {
    const rows = await waitRows(page, isTitle, 'the title');
    assert.deepEqual(rows.slice(0, 5), TITLE_ROWS);
    // The grid shows it too: some cell of the title row is not black.
    const lit = await page.evaluate(() => {
      const grid = document.getElementById('grid');
      const pixels = grid.getContext('2d').getImageData(0, 0, grid.width, grid.height / 25).data;
      return pixels.some((value, i) => i % 4 !== 3 && value > 64);
    });
    assert.ok(lit, 'the grid shows the title row');

    await waitRows(page, (r) => readBoard(r) !== null, 'the board', 8000);
    // The pace is the game's: the times the page got each screen from it.
    const presented = await page.evaluate(() => window.presented);
    const titles = presented.filter((entry) => isTitle(entry.rows));
    const board = presented.find((entry) => readBoard(entry.rows) !== null);
    const seconds = (board.time - titles[0].time) / 1000;
    console.log(`# attract loop: ${seconds.toFixed(3)} s`);
    assert.ok(Math.abs(seconds - 4) <= 0.04, `the attract loop took ${seconds.toFixed(3)} s`);
    // The game hides the cursor before it shows anything.
    assert.deepEqual(presented.filter((entry) => entry.cursorShown).map((e) => e.rows[0]), []);
    // One piece a pass, each shown; the tenth is cleared at once.
    const pieces = (await page.evaluate(() => window.screenLog))
        .map((entry) => rowsFrom(entry.text)).filter(isTitle).map((rows) => rows[5]);
    assert.deepEqual(pieces, Array.from({length: 10}, (_, i) => 'HE'.repeat(i)));
  });
});

test('one key leaves the title for the board; the reveal; a solve and its exact report', async () => {
  await withGame(async (page) => {
    const board = await skipTitle(page);
    assert.deepEqual(await screenRows(page), boardRows(board.word, board.arrangement));
    // Waiting at the prompt, the game sleeps until a key: no timer, no frame.
    const before = await page.evaluate(() => [window.timersSet, window.presented.length]);
    await page.waitForTimeout(1000);
    assert.deepEqual(await page.evaluate(() => [window.timersSet, window.presented.length]), before);

    // The reveal: the arrangement appears letter by letter on row 14.
    const revealFrom = (await page.evaluate(() => window.screenLog.length));
    const play = await startPlay(page, board);
    const revealed = (await page.evaluate((from) => window.screenLog.slice(from), revealFrom))
        .map((entry) => rowsFrom(entry.text)[PLAY_ROW - 1]);
    const distinct = [...new Set(revealed)].filter((row) => row.length > 0);
    assert.ok(distinct.length >= 2, `the letters came one by one: ${JSON.stringify(distinct)}`);
    for (const row of distinct) assert.ok(playRow(board.arrangement).startsWith(row), row);
    const rows = await screenRows(page);
    assert.equal(rows[PLAY_ROW - 1], playRow(board.arrangement));
    assert.ok(!rows[9].includes(PROMPT), 'the prompt is gone');

    // Keys typed faster than the game shows them all count.
    const keys = solvingKeys(board.word, board.arrangement);
    const started = Date.now();
    for (const key of keys) await page.keyboard.press(key === ' ' ? 'Space' : key);
    const solved = await waitRows(page, (r) => SECONDS_ROW.test(r[16]) && r[18].endsWith('Moves/Sec.'),
        'the results');
    const seconds = Number(SECONDS_ROW.exec(solved[16])[1]);
    assert.ok(seconds <= Math.ceil((Date.now() - started) / 1000) + 1, `${seconds} s`);
    for (const key of keys) play.press(key);
    assert.deepEqual(solved.slice(16, 19), resultRows(seconds, keys.length));
    assert.equal(solved[PLAY_ROW - 1], playRow(board.word));

    // The last screen stays, with nothing added; keys change nothing.
    await page.keyboard.press('q');
    await page.waitForTimeout(300);
    assert.deepEqual(await screenRows(page), solved);
  });
});

test('Q at the title says farewell, the screen stays, a reload starts a new game', async () => {
  await withGame(async (page) => {
    await waitRows(page, isTitle, 'the title');
    await page.keyboard.press('Shift+KeyQ');
    const rows = await waitRows(page, (r) => r[6] === FAREWELL, 'the farewell');
    assert.deepEqual(rows.slice(0, 5), TITLE_ROWS);
    assert.match(rows[5], /^(HE)*$/);
    assert.deepEqual(rows.slice(7), new Array(18).fill(''));
    await page.waitForTimeout(500);
    assert.deepEqual(await screenRows(page), rows);

    // The page takes the game's keys from the browser and leaves the
    // browser its own; AltGr with Q is a character, Ctrl with Q is not.
    const taken = await page.evaluate((events) => events.map((init) => {
      const event = new KeyboardEvent('keydown', {...init, bubbles: true, cancelable: true});
      document.getElementById('keys').dispatchEvent(event);
      return event.defaultPrevented;
    }), [{key: 'q', code: 'KeyQ'}, {key: 'c', code: 'KeyC', ctrlKey: true},
      {key: 'ArrowUp', code: 'Numpad8'}, {key: 'F1', code: 'F1'},
      {key: '@', code: 'KeyQ', ctrlKey: true, altKey: true, modifierAltGraph: true},
      {key: 'w', code: 'KeyW', ctrlKey: true}, {key: 'q', code: 'KeyQ', ctrlKey: true},
      {key: 'F5', code: 'F5'}, {key: 'F12', code: 'F12'}, {key: 'r', code: 'KeyR', metaKey: true},
      {key: 'Shift', code: 'ShiftLeft', shiftKey: true}, {key: 'Dead', code: 'BracketLeft'},
      {key: 'AudioVolumeUp', code: 'AudioVolumeUp'}]);
    assert.deepEqual(taken, [true, true, true, true, true,
      false, false, false, false, false, false, false, false]);

    await page.reload();
    await waitRows(page, (r) => isTitle(r) && !r.includes(FAREWELL), 'the title again');
    await page.keyboard.press('x');
    await waitRows(page, (r) => readBoard(r) !== null, 'a new board');
  });
});

test('keys the game does not use do nothing in play; q quits there', async () => {
  await withGame(async (page) => {
    const play = await startPlay(page, await skipTitle(page));
    for (const key of ['ArrowRight', 'F1', 'Alt+KeyX', 'Control+KeyC', 'Enter', 'KeyA']) {
      await page.keyboard.press(key);
    }
    await page.keyboard.press('Space');
    play.press(' ');
    await waitRows(page, playRowsShow(play), 'one step of the cursor');
    await page.keyboard.press('q');
    await waitRows(page, (r) => r.includes(FAREWELL), 'the farewell');
  });
});

test('a composition gives one key per character', async () => {
  await withGame(async (page) => {
    const play = await startPlay(page, await skipTitle(page));
    const cdp = await page.context().newCDPSession(page);
    // An input method composes "s" and commits it: one exchange.
    await cdp.send('Input.imeSetComposition', {text: 's', selectionStart: 1, selectionEnd: 1});
    await cdp.send('Input.insertText', {text: 's'});
    play.press('s');
    if (play.solved) {
      await waitRows(page, (r) => SECONDS_ROW.test(r[16]), 'the results');
      return;
    }
    await waitRows(page, playRowsShow(play), 'the exchange of the composed s');
    // Text that comes without keydowns: two blanks, two steps.
    await page.keyboard.insertText('  ');
    play.press(' ');
    play.press(' ');
    if (!play.solved) await waitRows(page, playRowsShow(play), 'two steps from two blanks');
  });
});
