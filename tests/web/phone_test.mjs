// The page on a phone: touch, a coarse pointer and no keyboard, on phones of
// several shapes, upright and sideways. Games played by taps on the
// on-screen keys, and at each screen the check that the player can read all
// of it: every drawn cell in the part of the screen the grid shows, the grid
// inside the viewport with nothing to scroll or zoom, text at 12 CSS px or
// more, keys of 48 x 48 CSS px or more within the thumb's reach, Q apart
// from every other control, and the focus never in the keyboard's text
// field (which would raise the soft keyboard). At the end, taps where the
// keys stood keep the last screen.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  PHONE, PHONE_SHAPES, SIDEWAYS, framesDrawn, layoutShifts, screenRows, waitFor, waitRows,
} from './page_session.mjs';
import {
  isTitle, rowsAre, session, skipTitle, startPlay, waitBoard, waitPlay, waitSeconds, withGameIn,
} from './test_fixture.mjs';

const smallestText = 12;
const smallestKey = 48;
const quitApart = 32;

// How the page stands: the part of the screen the grid shows and its font,
// the boxes of the grid and of the controls shown, the viewport, and where
// the focus is.
const standing = (page) => page.evaluate(() => {
  const box = (element) => {
    const {left, top, right, bottom, width, height} = element.getBoundingClientRect();
    return {left, top, right, bottom, width, height};
  };
  const grid = document.getElementById('grid');
  const buttons = [...document.querySelectorAll('#controls button')];
  const shown = buttons.filter((button) => button.checkVisibility({visibilityProperty: true}));
  // Where each control stands, seen or not yet.
  const placed = buttons.filter((button) => button.getClientRects().length > 0);
  return {
    grid: box(grid), columns: Number(grid.dataset.columns), rows: Number(grid.dataset.rows),
    size: Number(grid.dataset.fontSize),
    controls: Object.fromEntries(shown.map((button) => [button.id, box(button)])),
    places: Object.fromEntries(placed.map((button) => [button.id, box(button)])),
    armed: !document.getElementById('new-game').hasAttribute('aria-disabled'),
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
const distance = (a, b) => Math.hypot(Math.max(0, b.left - a.right, a.left - b.right),
    Math.max(0, b.top - a.bottom, a.top - b.bottom));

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
  // Q ends the game at once: it stands apart from every other control.
  for (const [id, place] of Object.entries(state.places)) {
    if (id === 'quit') continue;
    assert.ok(distance(place, state.places.quit) >= quitApart, `${id} near Q; ${where}`);
  }
  assert.notEqual(state.focused, 'keys', `the text field has the focus; ${where}`);
  return state;
}

const keyIds = {' ': 'space', 's': 'swap', 'S': 'swap', 'q': 'quit', 'Q': 'quit'};

const tapAt = (page, box) => page.touchscreen.tap(box.left + box.width / 2,
    box.top + box.height / 2);

// Taps the on-screen key of a key text (or a control by id) at its centre;
// the new game once it takes taps.
async function tap(page, key) {
  const id = keyIds[key] ?? key;
  const {controls} = id === 'new-game' ?
    await waitFor(() => standing(page), (state) => state.armed, 'the new game', 5000,
        JSON.stringify) :
    await standing(page);
  assert.ok(controls[id], `no ${key} to tap: ${JSON.stringify(controls)}`);
  await tapAt(page, controls[id]);
}

// Waits for the end's new game to show.
const waitEnd = (page) => waitFor(() => standing(page), (state) => state.controls['new-game'],
    'the new game', 5000, JSON.stringify);

for (const [shape, descriptor] of Object.entries(PHONE_SHAPES)) {
  test(`a phone of ${shape}: a whole game by taps alone, legible, the exact report kept from ` +
      'stray taps, a new game', async () => {
    const {model} = session;
    await withGameIn(descriptor, async (page) => {
      await assertLegible(page, await waitRows(page, isTitle, 'the title'), 'the title');
      // Nothing moved as the page started.
      assert.deepEqual(await layoutShifts(page), []);
      const {places} = await standing(page);
      assert.deepEqual(Object.keys(places), ['quit', 'swap', 'space', 'new-game']);
      // The new game stands where no key stands.
      for (const id of ['quit', 'swap', 'space']) {
        assert.ok(!overlap(places['new-game'], places[id]), `the new game over ${id}`);
      }
      // The space bar is any key at the title and at the prompt.
      await tap(page, ' ');
      const board = await waitBoard(page);
      await assertLegible(page, await screenRows(page), 'the board');
      await tap(page, ' ');
      const play = await waitPlay(page, board);
      await assertLegible(page, play.start.rows, 'play');

      // The new game takes no tap as it shows: a tap on it at that moment is
      // lost. The page is never loaded again below.
      await page.evaluate(() => {
        window.sameDocument = true;
        new MutationObserver((_, observer) => {
          if (!document.body.classList.contains('ended')) return;
          observer.disconnect();
          document.getElementById('new-game').dispatchEvent(new PointerEvent('click',
              {pointerType: 'touch', detail: 1, bubbles: true, cancelable: true}));
        }).observe(document.body, {attributes: true});
      });

      // Every tap one key, however fast they come: the report counts them
      // all. A tap on every key at once after the solving one is lost.
      const keys = await model.keys_to_solve(board.word, board.arrangement);
      for (const key of keys) await tapAt(page, places[keyIds[key]]);
      const tapKeys = async () => {
        for (const id of ['space', 'swap', 'quit']) await tapAt(page, places[id]);
      };
      await tapKeys();
      const seconds = await waitSeconds(page);
      const solved = await model.play_through(board.word, board.arrangement, keys, seconds);
      const rows = solved.steps.at(-1).rows;
      assert.deepEqual(await screenRows(page), rows);
      const end = await assertLegible(page, rows, 'the report');
      assert.deepEqual(Object.keys(end.controls), ['new-game']);

      // Taps where the keys stood, as the end shows and 300 ms later (the
      // player's pace, not a wait for the page), keep the last screen.
      await waitEnd(page);
      await tapKeys();
      await page.waitForTimeout(300);
      await tapKeys();
      await framesDrawn(page);
      assert.deepEqual(await screenRows(page), rows);
      assert.equal(await page.evaluate(() => window.sameDocument), true,
          'the page was loaded again');

      await tap(page, 'new-game');
      await waitRows(page, (r) => isTitle(r) && !r.includes(model.FAREWELL), 'a new title');
    });
  });
}

test('a phone: Q by tap at the prompt and at the title; a hardware keyboard works as well',
    async () => {
      const {model} = session;
      await withGameIn(PHONE, async (page) => {
        const board = await skipTitle(page);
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
  await withGameIn(PHONE, async (page) => {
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

// Holds a finger on the page at the box's centre for the given time (the
// player's hold, not a wait for the page), then lifts it.
async function press(page, box, milliseconds) {
  const cdp = await page.context().newCDPSession(page);
  const touchPoints = [{x: box.left + box.width / 2, y: box.top + box.height / 2}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints});
  await page.waitForTimeout(milliseconds);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();
}

test('a phone: a tap on the grid is a key at the title and the prompt, nothing in play; ' +
    'a long press is one key', async () => {
  const {model} = session;
  await withGameIn(PHONE, async (page) => {
    await waitRows(page, isTitle, 'the title');
    const {grid, controls} = await standing(page);
    await tapAt(page, grid);
    const board = await waitBoard(page);
    await tapAt(page, grid);
    await waitPlay(page, board);
    await tapAt(page, grid);
    // A second and more on the space bar: one step, then Q shows that
    // screen's farewell.
    await press(page, controls.space, 1200);
    const step = (await model.play_through(board.word, board.arrangement, [' '])).steps[0];
    await waitRows(page, rowsAre(step.rows), 'one step');
    await tap(page, 'q');
    await waitRows(page, rowsAre(await model.farewell_rows(step.rows, model.PLAY_FAREWELL_ROW)),
        'the farewell');
    const taken = (await page.evaluate(() => window.keysTaken)).map((key) => key.key);
    assert.deepEqual(taken.filter((key) => key !== 'Enter'), [' ', 'q']);
  });
});

test('a phone: the keys\' text field gives one key per character of a composition, and of ' +
    'text that came without keydowns', async () => {
  const {model} = session;
  await withGameIn(PHONE, async (page) => {
    const board = await skipTitle(page);
    await startPlay(page, board);
    // A screen reader's user brings the field into focus, and types with a
    // soft keyboard or an input method.
    await page.focus('#keys');
    const cdp = await page.context().newCDPSession(page);
    // An input method composes "s" and commits it: one exchange.
    await cdp.send('Input.imeSetComposition', {text: 's', selectionStart: 1, selectionEnd: 1});
    await cdp.send('Input.insertText', {text: 's'});
    await cdp.detach();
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
