// What the page's live region says of a screen, joined to the front of
// pivrak.js before page.js: the screen's rows in words that a screen reader
// speaks well. It reads only what the grid shows, as a sighted player does.
//
// A screen is said as parts: the title with its lines; the word, as a word
// and spelled; the scrambled word spelled; the play row spelled, with the
// place of the marks by the number of the letter under their left half and
// the pair under them; every other row of text as it stands (the prompt, the
// report's lines, the farewell). Rules of dashes, the attract loop's pieces
// and the letters of the reveal are drawn, not said. Of each screen only the
// parts that the screen before it did not have are said: a move that changed
// nothing says nothing.

Module.makeNarrator = (() => {
  'use strict';

  const titleRow = 'PIVRAK';
  const wordLabel = 'Your Word is: ';
  const scrambledLabel = 'The scrambled word is: ';
  const mark = '--';

  // Signs that a screen reader leaves out at its usual punctuation level,
  // named when a word is spelled.
  const signNames = {
    '!': 'exclamation mark', '?': 'question mark', '-': 'dash', '&': 'ampersand',
    "'": 'apostrophe', '@': 'at sign', '#': 'number sign', '$': 'dollar sign',
    '%': 'percent sign', '^': 'caret', '*': 'asterisk', '(': 'left parenthesis',
    ')': 'right parenthesis',
  };

  const spelled = (letters) => [...letters].map((c) => signNames[c] ?? c).join(' ');

  // A line of the screen as a sentence: blanks run together, no blank before
  // a colon, key names out of their brackets and apart ("[SpaceBar]" is
  // "Space Bar"), "..." a full stop, "/" between words "per".
  function inWords(text) {
    return text.trim().replace(/ +/g, ' ').replace(/ :/g, ':')
        .replace(/\[([^\]]*)\]/g, (_, name) => name.replace(/([a-z])([A-Z])/g, '$1 $2'))
        .replace(/\.\.\.$/, '.').replace(/(\w)\/(\w)/g, '$1 per $2');
  }

  const isRule = (row) => /^ *-+ *$/.test(row);
  // A row of blanks with the two marks, and where they stand.
  const markAt = (row) => (/^ *-- *$/.test(row) ? row.indexOf(mark) : -1);

  // rows: the 25 rows as the grid shows them. Returns the parts in order.
  function spokenParts(rows) {
    const parts = [];
    const read = new Array(rows.length).fill(false);  // rows already said or passed over
    let scrambled = null;

    if (rows[0] === titleRow) {
      // The title's lines run to the one that ends in "..."; the row after
      // them holds the attract loop's pieces.
      const last = rows.findIndex((row) => row.endsWith('...'));
      if (last > 0) {
        const lines = rows.slice(1, last + 1).filter((row) => row.trim() !== '');
        parts.push(`${inWords(titleRow)}. ${inWords(lines.join(' '))}`);
        read.fill(true, 0, Math.min(rows.length, last + 2));
      }
    }
    rows.forEach((row, i) => {
      if (read[i]) return;
      const word = row.indexOf(wordLabel);
      const arrangement = row.indexOf(scrambledLabel);
      if (word >= 0) {
        const letters = row.slice(word + wordLabel.length).trim();
        parts.push(`Your word is ${letters}, spelled ${spelled(letters)}.`);
      } else if (arrangement >= 0) {
        scrambled = row.slice(arrangement + scrambledLabel.length).trim();
        parts.push(`The scrambled word is ${spelled(scrambled)}.`);
      } else if (i > 0 && i + 1 < rows.length && markAt(rows[i - 1]) >= 0 &&
          markAt(rows[i - 1]) === markAt(rows[i + 1]) && row.trim() !== '') {
        // The marks' place counted from the row's first letter, as a player
        // counts along the word.
        const at = markAt(rows[i - 1]);
        const place = at - row.search(/\S/) + 1;
        parts.push(`${spelled(row.trim())}, cursor at letter ${place}, ` +
            `on ${spelled(row.slice(at, at + 2))}`);
        read[i - 1] = read[i + 1] = true;
      } else if (scrambled !== null && row.trim() !== '' && scrambled.startsWith(row.trim())) {
        // The reveal's letters, said once they are all in play.
      } else if (!isRule(row) && row.trim() !== '') {
        parts.push(inWords(row));
      }
      read[i] = true;
    });
    return parts;
  }

  // Parts said together, each a sentence of its own.
  const sentences = (parts) => parts.map((part, i) =>
    (i + 1 < parts.length && !/[.!?]$/.test(part) ? `${part}.` : part)).join(' ');

  // A narrator: the words for each screen in turn, '' when it says nothing new.
  return () => {
    let saidParts = [];
    return (rows) => {
      const parts = spokenParts(rows);
      const fresh = parts.filter((part) => !saidParts.includes(part));
      saidParts = parts;
      return sentences(fresh);
    };
  };
})();
