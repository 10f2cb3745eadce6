// What the browser tests share (node tests/web/browser_test.mjs build-web/page):
// the built page served, one chromium, the game model; a fresh game for each
// test, in the desktop's context or one of its own, whose page errors fail
// it; and the steps of a game that several tests take.

import assert from 'node:assert/strict';
import {after, before} from 'node:test';

import {startModel} from './game_model.mjs';
import {launchBrowser, openGame, servePage, useScreen, waitRows} from './page_session.mjs';

export const pageFolder = process.argv[2] ??
    new URL('../../build-web/page', import.meta.url).pathname;
// Filled before the first test: server, browser, model.
export const session = {};

before(async () => {
  session.model = await startModel();
  useScreen(session.model);
  session.server = await servePage(pageFolder);
  session.browser = await launchBrowser();
});

after(async () => {
  await session.browser?.close();
  session.server?.close();
  session.model?.close();
});

// A fresh game in the context (the desktop's unless given); at the end of
// the test, its page errors fail it.
export async function withGame(body, context = session.browser.context) {
  const game = await openGame(context, session.server.url);
  try {
    await body(game.page);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.page.close();
  }
}

// A fresh game in a context of its own, made with the given options (a
// device's descriptor) and prepared before the page opens, closed after.
export async function withGameIn(options, body, prepare = async () => {}) {
  const context = await session.browser.newContext(options);
  try {
    await prepare(context);
    await withGame(body, context);
  } finally {
    await context.close();
  }
}

// The keyboard's name for a key the game model gives.
export const keyName = (key) => (key === ' ' ? 'Space' : key);

export const isTitle = (rows) => session.model.TITLE_ROWS.every((row, i) => rows[i] === row);

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
export const rowsAre = (expected) => (rows) => same(rows, expected);

// Waits for the board at the start prompt; returns {word, arrangement}.
export async function waitBoard(page) {
  let board = null;
  await waitRows(page, async (rows) => {
    board = await session.model.read_board(rows);
    return board !== null;
  }, 'the board');
  const [word, arrangement] = board;
  return {word, arrangement};
}

// Waits for the first pass of play: the whole letters between the marks.
// Returns the model's play of the board (play_through without keys).
export async function waitPlay(page, board) {
  const play = await session.model.play_through(board.word, board.arrangement, []);
  await waitRows(page, rowsAre(play.start.rows), 'play');
  return play;
}

// Ends the attract loop with a key as soon as the title stands; returns the
// board.
export async function skipTitle(page, what = 'the title') {
  await waitRows(page, isTitle, what);
  await page.keyboard.press('x');
  return waitBoard(page);
}

// Starts the reveal and waits for play; returns the model's play.
export async function startPlay(page, board) {
  await page.keyboard.press('Enter');
  return waitPlay(page, board);
}

// The seconds of a solved game's report, once it stands.
export async function waitSeconds(page) {
  const {RESULT_ROW, SECONDS_ROW} = session.model;
  const pattern = new RegExp(`^${SECONDS_ROW}$`);
  const rows = await waitRows(page, (r) => pattern.test(r[RESULT_ROW - 1]), 'the results');
  return Number(pattern.exec(rows[RESULT_ROW - 1])[1]);
}
