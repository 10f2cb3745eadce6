// A player for the browser test: what the game shows and how it answers
// keys, known independently of the program (as tests/e2e/player.py knows
// it for the terminal).

export const TITLE_ROWS = ['PIVRAK', '', 'Use [SpaceBar] to move,', '[S] to swap letters or',
  '[Q] to Quit...'];
export const FAREWELL = 'QUITER!!!';
export const PROMPT = 'Press any key to begin!';
const WORD_LABEL = 'Your Word is: ';
const SCRAMBLED_LABEL = 'The scrambled word is: ';
export const UPPER_MARK_ROW = 13;
export const PLAY_ROW = 14;
export const LOWER_MARK_ROW = 15;

export const isTitle = (rows) => TITLE_ROWS.every((row, i) => rows[i] === row);

// The word and the arrangement while the prompt waits, or null.
export function readBoard(rows) {
  if (!rows[9].includes(PROMPT)) return null;
  const word = rows[1].split(WORD_LABEL)[1];
  const arrangement = rows[4].split(SCRAMBLED_LABEL)[1];
  if (word === undefined || arrangement === undefined) return null;
  return {word, arrangement};
}

// Rows 1 to 25 while the prompt waits.
export function boardRows(word, arrangement) {
  const rows = new Array(25).fill('');
  rows[1] = `  ${WORD_LABEL}${word}`;
  rows[2] = `  ${'-'.repeat(14 + word.length)}`;
  rows[4] = ` ${SCRAMBLED_LABEL}${arrangement}`;
  rows[5] = `${' '.repeat(24)}${'-'.repeat(word.length)}`;
  rows[9] = ` ${PROMPT}`;
  return rows;
}

export const markRow = (position) => `${' '.repeat(position + 17)}--`;
export const playRow = (arrangement) => `${' '.repeat(18)}${arrangement}`;

// The play loop: cursor, letters and moves.
export class Play {
  constructor(word, arrangement) {
    this.word = word;
    this.slots = [...arrangement];
    this.position = 1;
    this.moves = 0;
  }

  get arrangement() {
    return this.slots.join('');
  }

  get solved() {
    return this.arrangement === this.word;
  }

  press(key) {
    if (key === 's' || key === 'S') {
      const p = this.position;
      [this.slots[p - 1], this.slots[p]] = [this.slots[p], this.slots[p - 1]];
      this.moves += 1;
    } else if (key === ' ') {
      this.position += 1;
      this.moves += 1;
    }
    if (this.position > this.word.length - 1) this.position = 1;
  }

  // Rows 13 to 15 as they stand.
  playRows() {
    return [markRow(this.position), playRow(this.arrangement), markRow(this.position)];
  }
}

// Keys that restore the word: a bubble sort riding the cursor, swapping a
// pair in the wrong order and stepping on otherwise. The k-th copy of a
// letter goes to the k-th place of that letter in the word.
export function solvingKeys(word, arrangement) {
  const play = new Play(word, arrangement);
  const places = {};
  [...word].forEach((letter, i) => (places[letter] ??= []).push(i));
  const seen = {};
  const target = [...arrangement].map((letter) => places[letter][(seen[letter] = (seen[letter] ?? -1) + 1)]);
  const keys = [];
  while (!play.solved) {
    const p = play.position;
    let key = ' ';
    if (target[p - 1] > target[p]) {
      key = keys.filter((k) => k !== ' ').length % 2 === 0 ? 's' : 'S';
      [target[p - 1], target[p]] = [target[p], target[p - 1]];
    }
    play.press(key);
    keys.push(key);
  }
  return keys;
}

// What the game prints for a number: sign, 7 significant digits at most
// (halves up, from the float's exact value), one trailing blank. Enough of
// the format for the results of a game: no exponent form.
export function numberItem(x) {
  const value = Math.fround(x);
  if (value === 0) return ' 0 ';
  const digits = Math.abs(value).toPrecision(7);
  const magnitude = (digits.includes('.') ? digits.replace(/0+$/, '').replace(/\.$/, '') : digits)
      .replace(/^0\./, '.');
  return `${value < 0 ? '-' : ' '}${magnitude} `;
}

// Rows 17 to 19 after a solve of the given seconds and moves.
export function resultRows(seconds, moves) {
  const rate = Math.floor((moves * 100) / (seconds === 0 ? 1 : seconds)) / 100;
  return [`It took you :${numberItem(seconds)} Secs.`, `You Used :${numberItem(moves)} Moves.`,
    `At the approx rate of :${numberItem(rate)} Moves/Sec.`];
}

export const SECONDS_ROW = /^It took you : (\d+)  Secs\.$/;
