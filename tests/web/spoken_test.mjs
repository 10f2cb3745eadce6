// What the page's live region says, against the game model: the narrator
// (web/spoken.js) over the model's screens, and the live region of a page
// in play as the accessibility tree has it.

import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import vm from 'node:vm';

import {waitSpoken} from './page_session.mjs';
import {keyName, session, skipTitle, waitSeconds, withGame} from './test_fixture.mjs';

// A narrator of the page's own, outside the page.
function makeNarrator() {
  const Module = {};
  vm.runInNewContext(readFileSync(new URL('../../web/spoken.js', import.meta.url), 'utf8'),
      {Module});
  return Module.makeNarrator();
}

// Boards with signs that a screen reader would leave out, and a swap of two
// equal letters (the first key on SUCCESS), which changes nothing.
const boards = [
  {word: 'BLACK', arrangement: 'LCKBA'},
  {word: 'HA-HA', arrangement: 'A-HAH'},
  {word: 'WHERE?', arrangement: '?EHWER'},
  {word: "BILL&TED'S", arrangement: "S'DET&LLIB"},
  {word: 'SUCCESS', arrangement: 'SSUCCES', first: ['s']},
];

test('the narrator says each screen of a game as the model does, once', async () => {
  const {model} = session;
  for (const {word, arrangement, first = []} of boards) {
    const keys = [...first, ...await model.keys_to_solve(word, arrangement)];
    const played = await model.play_through(word, arrangement, keys, 3);
    const said = [[await model.title_rows(0), await model.spoken_title()]];
    for (let pieces = 1; pieces < model.ATTRACT_PIECES; ++pieces) {
      said.push([await model.title_rows(pieces), '']);
    }
    said.push([await model.board_rows(word, arrangement),
      await model.spoken_board(word, arrangement)]);
    for (let letters = 1; letters < word.length; ++letters) {
      said.push([await model.revealed_rows(word, arrangement, letters), '']);
    }
    said.push([played.start.rows, played.start.spoken]);
    let before = played.start.rows;
    for (const step of played.steps) {
      said.push([step.rows, JSON.stringify(step.rows) === JSON.stringify(before) ? '' : step.spoken]);
      before = step.rows;
    }
    const narrate = makeNarrator();
    assert.deepEqual(said.map(([rows]) => narrate(rows)), said.map(([, words]) => words), word);
  }
});

test('the narrator says the farewell, at the title and in play', async () => {
  const {model} = session;
  const {word, arrangement} = boards[0];
  const title = await model.title_rows(3);
  const start = (await model.play_through(word, arrangement, [])).start.rows;
  for (const [rows, row] of [[title, model.TITLE_FAREWELL_ROW], [start, model.PLAY_FAREWELL_ROW]]) {
    const narrate = makeNarrator();
    narrate(rows);
    assert.equal(narrate(await model.farewell_rows(rows, row)), model.SPOKEN_FAREWELL);
  }
});

test('the live region: the title, the board, each move, a burst as its last state, the report',
    async () => {
      const {model} = session;
      await withGame(async (page) => {
        const log = [await waitSpoken(page, await model.spoken_title(), 'the title')];
        const {word, arrangement} = await skipTitle(page);
        log.push(await waitSpoken(page, await model.spoken_board(word, arrangement), 'the board'));
        await page.keyboard.press('Enter');
        const keys = await model.keys_to_solve(word, arrangement);
        const played = await model.play_through(word, arrangement, keys);
        log.push(await waitSpoken(page, played.start.spoken, 'play'));
        // A few keys one by one, each said before the next.
        const few = Math.min(3, Math.max(0, keys.length - 4));
        for (let i = 0; i < few; ++i) {
          await page.keyboard.press(keyName(keys[i]));
          log.push(await waitSpoken(page, played.steps[i].spoken, `key ${i + 1}`));
        }
        // The rest 30 ms apart, quicker than the region speaks: only the last
        // state is said.
        await page.evaluate((rest) => new Promise((typed) => {
          const type = (i) => {
            if (i === rest.length) return typed();
            document.dispatchEvent(new KeyboardEvent('keydown', {key: rest[i],
              code: rest[i] === ' ' ? 'Space' : 'KeyS', bubbles: true, cancelable: true}));
            setTimeout(() => type(i + 1), 30);
          };
          type(0);
        }), keys.slice(few));
        const seconds = await waitSeconds(page);
        const solved = await model.play_through(word, arrangement, keys, seconds);
        log.push(await waitSpoken(page, solved.steps.at(-1).spoken, 'the report'));
        // Each text once, in order, and nothing else.
        const unrepeated = log.filter((text, i) => i === 0 || text !== log[i - 1]);
        assert.deepEqual(await page.evaluate(() => window.spokenLog), unrepeated);
      });
    });
