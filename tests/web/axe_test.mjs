// The page as an accessibility checker finds it: axe-core (WCAG 2.2 A and
// AA, and its best practice) at the title, the board, in play and at the end
// of a solved game, on a desktop by keys and on a phone by taps.

import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {test} from 'node:test';

import {DESKTOP, PHONE, waitRows} from './page_session.mjs';
import {
  isTitle, keyName, session, waitBoard, waitPlay, waitSeconds, withGameIn,
} from './test_fixture.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core');
const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

// What axe finds on the page as it stands: each rule broken, with the
// elements that break it, as selectors.
async function faults(page) {
  if (!await page.evaluate(() => 'axe' in window)) await page.addScriptTag({path: axePath});
  return page.evaluate(async (runOnly) => {
    const {violations} = await window.axe.run(document, {runOnly});
    return violations.map(({id, nodes}) => ({id, at: nodes.map((node) => node.target.join(' '))}));
  }, tags);
}

for (const [device, descriptor, press] of [
  ['a desktop', DESKTOP, (page, key) => page.keyboard.press(keyName(key))],
  ['a phone', PHONE, (page, key) => page.tap(key === ' ' ? '#space' : '#swap')],
]) {
  test(`axe-core finds nothing at the title, the board, in play and at the end, on ${device}`,
      async () => {
        const {model} = session;
        await withGameIn(descriptor, async (page) => {
          const found = [];
          const audit = async (where) => {
            for (const {id, at} of await faults(page)) found.push(`${where}: ${id} at ${at}`);
          };
          await waitRows(page, isTitle, 'the title');
          await audit('the title');
          const board = await waitBoard(page);
          await audit('the board');
          await press(page, ' ');
          await waitPlay(page, board);
          await audit('play');
          for (const key of await model.keys_to_solve(board.word, board.arrangement)) {
            await press(page, key);
          }
          await waitSeconds(page);
          await audit('the end');
          assert.deepEqual(found, []);
        });
      });
}
