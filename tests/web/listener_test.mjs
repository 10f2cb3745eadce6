// A player who only listens: it hears nothing but the live region, as a
// screen reader speaks it, through whole games drawn at times of day from a
// seeded sequence. What it hears of the board (the word and the scramble) is
// all it knows of the game; the keys for that board come from the game
// model, the one place besides the game that knows the rule of play, and
// each is pressed only once the previous one has been heard.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {DESKTOP, screenRows, spokenText, waitFor} from './page_session.mjs';
import {keyName, session, withGameIn} from './test_fixture.mjs';

// The page's clock reads the given second of today (to the hundredth) at its
// first reading, the one that seeds the game's draw, and runs on from there.
function clockAt(seconds) {
  const realNow = Date.now;
  const midnight = new Date();
  midnight.setHours(0, 0, 0, 0);
  let first = null;
  Date.now = () => {
    first ??= realNow();
    return midnight.getTime() + seconds * 1000 + (realNow() - first);
  };
}

// Times of day, each a hundredth of a second, from a seeded sequence
// (LISTENER_SEED varies it), before a quarter to midnight so that no game
// runs into the next day.
function timesOfDay(count, seed = Number(process.env.LISTENER_SEED ?? 21)) {
  let state = seed >>> 0;
  return Array.from({length: count}, () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return (state % 8550000) / 100;
  });
}

// The names of a spelled word's characters. A letter is said as itself, a
// sign by a name of lower-case words; the word on the board has no two signs
// side by side, so each run of lower-case words is one name there.
function namesOfWord(word, spelled) {
  const names = [];
  const isNameWord = (said) => /^[a-z]/.test(said ?? '');
  for (const said of spelled.split(' ')) {
    if (isNameWord(said) && isNameWord(names.at(-1))) names.push(`${names.pop()} ${said}`);
    else names.push(said);
  }
  assert.equal(names.length, [...word].length, `the names in "${spelled}"`);
  return names;
}

// Spelled letters as names, by the names the word taught, the longest first.
function namesIn(spelled, known) {
  const words = spelled.split(' ');
  const byLength = [...new Set(known)].sort((a, b) => b.length - a.length);
  const names = [];
  for (let at = 0; at < words.length;) {
    const name = byLength.find((n) => words.slice(at, at + n.split(' ').length).join(' ') === n);
    assert.ok(name !== undefined, `an unknown name at "${words.slice(at).join(' ')}"`);
    names.push(name);
    at += name.split(' ').length;
  }
  return names;
}

// One game by ear; returns what it heard and pressed.
async function listen(page, model) {
  const heard = [];
  const next = async (what, accept = () => true) => {
    const last = heard.at(-1);
    heard.push(await waitFor(() => spokenText(page), (text) => text !== last && accept(text),
        what, 15000, (text) => `it holds ${JSON.stringify(text)}`));
    return heard.at(-1);
  };
  const board = /^Your word is (.+?), spelled (.+?)\. The scrambled word is (.+?)\. Press/
      .exec(await next('the board', (text) => text.startsWith('Your word is ')));
  const wordNames = namesOfWord(board[1], board[2]);
  // The scramble heard as names, turned back into the word's own characters.
  const characterOf = new Map(wordNames.map((name, i) => [name, [...board[1]][i]]));
  const arrangement = namesIn(board[3], wordNames).map((name) => characterOf.get(name)).join('');
  const plan = await model.keys_to_solve(board[1], arrangement);
  await page.keyboard.press('Space');  // "Press any key to begin!"
  const keys = [];
  for (let said = await next('play'); ;) {
    const move = new RegExp('^(.+?), cursor at letter (\\d+), on [^.]+' +
        '(?:\\. It took you: (\\d+) Secs\\. You Used: (\\d+) Moves\\..*)?$').exec(said);
    assert.ok(move, `no letters and cursor in "${said}"`);
    if (move[3] !== undefined) {
      return {word: board[1], arrangement, keys, heard,
        seconds: Number(move[3]), moves: Number(move[4])};
    }
    assert.ok(keys.length < plan.length, `all ${plan.length} keys pressed and no report heard`);
    const key = plan[keys.length];
    keys.push(key);
    await page.keyboard.press(keyName(key));
    said = await next(`what key ${keys.length} did`);
  }
}

test('a player who only hears the live region solves each game, in as many moves as keys',
    async () => {
      const {model} = session;
      await Promise.all(timesOfDay(3).map(async (seconds) => {
        await withGameIn(DESKTOP, async (page) => {
          const game = await listen(page, model);
          console.log(`# listener at ${seconds} s of the day: ${game.word} from ` +
              `${game.arrangement} in ${game.keys.length} keys`);
          assert.equal(game.moves, game.keys.length, `${game.word}: the report's moves`);
          // The model's play of the board that the screen still shows, with
          // the same keys: solved by the last, and said as the listener
          // heard it.
          const [word, arrangement] = await model.read_board(await screenRows(page), false);
          const played = await model.play_through(word, arrangement, game.keys, game.seconds);
          assert.ok(played.solved && played.steps.length === game.keys.length,
              `${word}: the keys do not solve it, or solve it before the last`);
          assert.deepEqual(game.heard, [await model.spoken_board(word, arrangement),
            played.start.spoken, ...played.steps.map((step) => step.spoken)]);
        }, (context) => context.addInitScript(clockAt, seconds));
      }));
    });
