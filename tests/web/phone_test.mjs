// The page on a phone: touch, a coarse pointer and no keyboard, held upright
// (390 x 844) and sideways. Games played by taps on the on-screen keys, and
// at each screen the check that the player can read all of it: every drawn
// cell in the part of the screen the grid shows, the grid inside the
// viewport with nothing to scroll or zoom, text at 12 CSS px or more, keys of
// 48 x 48 CSS px or more within the thumb's reach, and the focus never in the
// keyboard's text field (which would raise the soft keyboard).

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {PHONE, PHONE_SIDEWAYS, SIDEWAYS, framesDrawn, screenRows, waitRows} from './page_session.mjs';
import {
  isTitle, rowsAre, session, waitBoard, waitPlay, waitSeconds, withGame,
} from './test_fixture.mjs';

const smallestText = 12;
const smallestKey = 48;

async function withPhone(descriptor, body) {
  const context = await session.browser.newContext(descriptor);
  try {
    await withGame(body, context);
  } finally {
    await context.close();
  }
}

// How the page stands: the part of the screen the grid shows and its font,
// the boxes of the grid and of the controls shown, the viewport, and where
// the focus is.
const standing = (page) => page.evaluate(() => {
  const box = (element) => {
    const {left, top, right, bottom, width, height} = element.getBoundingClientRect();
    return {left, top, right, bottom, width, height};
  };
  const grid = document.getElementById('grid');
  const shown = [...document.querySelectorAll('#controls button')]
      .filter((button) => button.getClientRects().length > 0);
  return {
    grid: box(grid), columns: Number(grid.dataset.columns), rows: Number(grid.dataset.rows),
    size: Number(grid.dataset.fontSize),
    controls: Object.fromEntries(shown.map((button) => [button.id, box(button)])),
    viewport: {width: innerWidth, height: innerHeight, scale: visualViewport.scale},
    scrolled: {width: document.scrollingElement.scrollWidth,
      height: document.scrollingElement.scrollHeight},
    focused: document.activeElement?.id ?? null,
  };
});

const inside = (inner, outer) => inner.left >= -0.5 && inner.top >= -0.5 &&
    inner.right <= outer.width + 0.5 && inner.bottom <= outer.height + 0.5;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom &&
    b.top < a.bottom;

// The checks above, for the screen the rows show.
async function assertLegible(page, rows, what) {
  const state = await standing(page);
  const where = `${what}: ${JSON.stringify(state)}`;
  rows.forEach((row, i) => {
    if (row.trim() === '') return;
    assert.ok(i + 1 <= state.rows && row.length <= state.columns,
        `row ${i + 1} (${row.length} columns) is drawn outside the grid's part; ${where}`);
  });
  assert.ok(inside(state.grid, state.viewport), `the grid is outside the viewport; ${where}`);
  assert.ok(state.scrolled.width <= state.viewport.width &&
      state.scrolled.height <= state.viewport.height, `the page scrolls; ${where}`);
  assert.equal(state.viewport.scale, 1, `the page is zoomed; ${where}`);
  assert.ok(state.size >= smallestText, `text of ${state.size} px; ${where}`);
  for (const [id, key] of Object.entries(state.controls)) {
    assert.ok(key.width >= smallestKey && key.height >= smallestKey, `${id} too small; ${where}`);
    assert.ok(inside(key, state.viewport), `${id} outside the viewport; ${where}`);
    assert.ok(!overlap(key, state.grid), `${id} over the grid; ${where}`);
  }
  // The keys of play lie in the lower half, under the thumbs.
  for (const id of ['space', 'swap']) {
    const key = state.controls[id];
    if (key) assert.ok(key.top >= state.viewport.height / 2, `${id} out of reach; ${where}`);
  }
  assert.notEqual(state.focused, 'keys', `the text field has the focus; ${where}`);
  return state;
}

const keyIds = {' ': 'space', 's': 'swap', 'S': 'swap', 'q': 'quit', 'Q': 'quit'};

// Taps the on-screen key of a key text (or a control by id) at its centre.
async function tap(page, key) {
  const {controls} = await standing(page);
  const box = controls[keyIds[key] ?? key];
  assert.ok(box, `no ${key} to tap: ${JSON.stringify(controls)}`);
  await page.touchscreen.tap(box.left + box.width / 2, box.top + box.height / 2);
}

for (const [held, descriptor] of [['upright', PHONE], ['sideways', PHONE_SIDEWAYS]]) {
  test(`a phone held ${held}: a whole game by taps alone, legible, the exact report, a new game`,
      async () => {
        const {model} = session;
        await withPhone(descriptor, async (page) => {
          await assertLegible(page, await waitRows(page, isTitle, 'the title'), 'the title');
          assert.deepEqual(Object.keys((await standing(page)).controls), ['quit', 'swap', 'space']);
          // The space bar is any key at the title and at the prompt.
          await tap(page, ' ');
          const board = await waitBoard(page);
          await assertLegible(page, await screenRows(page), 'the board');
          await tap(page, ' ');
          const play = await waitPlay(page, board);
          await assertLegible(page, play.start.rows, 'play');

          // Every tap one key, however fast they come: the report counts them all.
          const keys = await model.keys_to_solve(board.word, board.arrangement);
          const {controls} = await standing(page);
          for (const key of keys) {
            const box = controls[keyIds[key]];
            await page.touchscreen.tap(box.left + box.width / 2, box.top + box.height / 2);
          }
          const seconds = await waitSeconds(page);
          const solved = await model.play_through(board.word, board.arrangement, keys, seconds);
          const rows = await screenRows(page);
          assert.deepEqual(rows, solved.steps.at(-1).rows);
          const end = await assertLegible(page, rows, 'the report');

          assert.deepEqual(Object.keys(end.controls), ['new-game']);
          await tap(page, 'new-game');
          await waitRows(page, isTitle, 'a new title');
        });
      });
}

test('a phone: Q by tap at the prompt and at the title; a hardware keyboard works as well',
    async () => {
      const {model} = session;
      await withPhone(PHONE, async (page) => {
        await waitRows(page, isTitle, 'the title');
        await page.keyboard.press('x');
        const board = await waitBoard(page);
        await tap(page, 'q');
        const atPrompt = await model.farewell_rows(
            await model.board_rows(board.word, board.arrangement), model.PROMPT_FAREWELL_ROW);
        await assertLegible(page, await waitRows(page, rowsAre(atPrompt), 'the farewell'),
            'the farewell');

        await tap(page, 'new-game');
        await waitRows(page, isTitle, 'a new title');
        await tap(page, 'q');
        const rows = await waitRows(page, (r) => r.includes(model.FAREWELL), 'the farewell');
        const pieces = rows[model.PIECE_ROW - 1].length / model.PIECE.length;
        assert.deepEqual(rows, await model.farewell_rows(await model.title_rows(pieces),
            model.TITLE_FAREWELL_ROW));
        await assertLegible(page, rows, 'the farewell at the title');
      });
    });

test('a phone turned in play refits the grid at once, and turned back', async () => {
  await withPhone(PHONE, async (page) => {
    await waitRows(page, isTitle, 'the title');
    await tap(page, ' ');
    const board = await waitBoard(page);
    await tap(page, ' ');
    const play = await waitPlay(page, board);
    // The grid as the second frame after the turn shows it.
    const turned = async (size) => {
      await page.setViewportSize(size);
      await framesDrawn(page);
      await assertLegible(page, play.start.rows, `turned to ${size.width} x ${size.height}`);
    };
    await turned(SIDEWAYS);
    await turned(PHONE.viewport);
  });
});
