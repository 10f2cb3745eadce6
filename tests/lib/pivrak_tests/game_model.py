"""The game as the end-to-end tests and the benchmarks know it, written
independently of the program: the places on the board and the rows it shows,
the title and its attract loop, the play loop as a model (cursor, letters,
moves), a plan of keys that restores the word, the result lines with the
number format, the byte stream that redirected output carries, and what the
page's live region says of each screen.

Pure: no terminal and no process. Screens are 25 rows with trailing blanks
trimmed, index 0 being row 1, as a capture of the terminal gives them.

Run as `python3 game_model.py --serve`, it answers the tests in other
languages: one JSON request a line on standard input, {"call": name, "args":
[...]} for a name in SERVED, one JSON reply a line on standard output,
{"result": ...} or {"error": text}; "constants" gives the constants above.
"""

import decimal
import json
import math
import re
import struct
import sys

ROWS, COLUMNS = 25, 80

# --- the title and its attract loop ----------------------------------------

TITLE_ROWS = ["PIVRAK", "", "Use [SpaceBar] to move,",
              "[S] to swap letters or", "[Q] to Quit..."]
TITLE_ROW = 1  # the first of TITLE_ROWS
PIECE = "HE"
PIECE_ROW = 6
# The console's cursor while the title waits: where the next piece goes.
TITLE_CURSOR = (PIECE_ROW, 1)
ATTRACT_PIECES = 10
PAUSE_STEP_SECONDS = 400e-6
PIECE_PAUSE_STEPS = 1000
REVEAL_PAUSE_STEPS = 80
# The attract loop's whole length is its ten pauses.
ATTRACT_SECONDS = ATTRACT_PIECES * PIECE_PAUSE_STEPS * PAUSE_STEP_SECONDS
FAREWELL = "QUITER!!!"
# Where the farewell stands after Q at the title, at the start prompt and in play.
TITLE_FAREWELL_ROW = PIECE_ROW + 1

# --- places on the board, 1-based ------------------------------------------

WORD_LABEL = "Your Word is: "
SCRAMBLED_LABEL = "The scrambled word is: "
PROMPT = "Press any key to begin!"
WORD_ROW, WORD_COLUMN = 2, 3
UNDERLINE_ROW = 3  # dashes under the label and the word, from WORD_COLUMN
SCRAMBLED_ROW, SCRAMBLED_COLUMN = 5, 2
DASH_ROW = 6  # dashes under the arrangement, blanked one by one by the reveal
DASH_COLUMN = SCRAMBLED_COLUMN + len(SCRAMBLED_LABEL)
PROMPT_ROW, PROMPT_COLUMN = 10, 2
PROMPT_ERASURE = 70  # blanks that take the prompt away after the reveal
UPPER_MARK_ROW, PLAY_ROW, LOWER_MARK_ROW = 13, 14, 15
PLAY_COLUMN = 18  # letter i at PLAY_COLUMN + i, marks at PLAY_COLUMN + cursor
MARK = "--"
# The console's cursor while play waits for a key: after the lower marks'
# line end.
PLAY_CURSOR = (LOWER_MARK_ROW + 1, 1)
RESULT_ROW = 17  # the three result lines stand on rows 17 to 19
PROMPT_FAREWELL_ROW = PROMPT_ROW + 2
PLAY_FAREWELL_ROW = LOWER_MARK_ROW + 2
# The console's cursor when the run has ended: after the farewell's line end
# and one more, or after the result lines' and one more.
TITLE_END_CURSOR = (TITLE_FAREWELL_ROW + 2, 1)
PROMPT_END_CURSOR = (PROMPT_FAREWELL_ROW + 2, 1)
PLAY_END_CURSOR = (PLAY_FAREWELL_ROW + 2, 1)
SOLVED_END_CURSOR = (RESULT_ROW + 4, 1)

# Row starts up to the word and the arrangement, and the prompt's row, as a
# capture shows them.
WORD_ROW_START = " " * (WORD_COLUMN - 1) + WORD_LABEL
SCRAMBLED_ROW_START = " " * (SCRAMBLED_COLUMN - 1) + SCRAMBLED_LABEL
PROMPT_LINE = " " * (PROMPT_COLUMN - 1) + PROMPT


# --- screens ---------------------------------------------------------------

def blank_rows():
    return [""] * ROWS


def put(rows, row, column, text):
    """Writes text into the rows from (row, column), as cells take it."""
    line = rows[row - 1].ljust(column - 1)
    rows[row - 1] = (line[:column - 1] + text + line[column - 1 + len(text):]).rstrip()


def padded(rows):
    return list(rows) + [""] * (ROWS - len(rows))


def clipped(rows, width, height):
    """What a terminal of width x height shows of a screen: its top left
    part, the rest blank."""
    shown = [row[:width].rstrip() for row in padded(rows)[:height]]
    return shown + [""] * (height - len(shown))


def title_rows(pieces=0):
    """The title with the given number of attract pieces on row 6."""
    rows = blank_rows()
    rows[:len(TITLE_ROWS)] = TITLE_ROWS
    put(rows, PIECE_ROW, 1, PIECE * pieces)
    return rows


def pieces_on(rows):
    """How many attract pieces row 6 shows, or None if it shows anything else."""
    row = padded(rows)[PIECE_ROW - 1]
    count = len(row) // len(PIECE)
    return count if row == PIECE * count else None


def title_standing(rows, width=COLUMNS, height=ROWS):
    """Whether rows are the title, clipped to the terminal's size, with
    whole pieces on row 6 or half of one being drawn."""
    rows, expected = padded(rows), padded(clipped(title_rows(), width, height))
    piece = PIECE_ROW - 1
    return (rows[:piece] + rows[piece + 1:] == expected[:piece] + expected[piece + 1:]
            and re.fullmatch(f"({PIECE})*{PIECE[0]}?", rows[piece]) is not None)


def board_rows(word, arrangement):
    """The board while the start prompt waits."""
    rows = blank_rows()
    put(rows, WORD_ROW, WORD_COLUMN, WORD_LABEL + word)
    put(rows, UNDERLINE_ROW, WORD_COLUMN, "-" * (len(WORD_LABEL) + len(word)))
    put(rows, SCRAMBLED_ROW, SCRAMBLED_COLUMN, SCRAMBLED_LABEL + arrangement)
    put(rows, DASH_ROW, DASH_COLUMN, "-" * len(word))
    put(rows, PROMPT_ROW, PROMPT_COLUMN, PROMPT)
    return rows


def revealed_rows(word, arrangement, letters):
    """The board after the reveal has shown that many letters: their dashes
    blanked on row 6, the letters on the play row, the prompt still up."""
    rows = board_rows(word, arrangement)
    put(rows, DASH_ROW, DASH_COLUMN, " " * letters)
    put(rows, PLAY_ROW, PLAY_COLUMN + 1, arrangement[:letters])
    return rows


def mark_row(position):
    """Row 13 or 15 with the marks over letters P and P + 1."""
    return " " * (PLAY_COLUMN + position - 1) + MARK


def play_row(arrangement):
    return " " * PLAY_COLUMN + arrangement


def played_rows(play):
    """The whole screen during play: the prompt gone, rows 13 to 15 live."""
    rows = board_rows(play.word, play.shown)
    rows[DASH_ROW - 1] = rows[PROMPT_ROW - 1] = ""
    rows[UPPER_MARK_ROW - 1] = rows[LOWER_MARK_ROW - 1] = mark_row(play.position)
    rows[PLAY_ROW - 1] = play_row(play.arrangement)
    return rows


def solved_rows(play, seconds):
    """The last screen of a solved game."""
    rows = played_rows(play)
    rows[RESULT_ROW - 1:RESULT_ROW + 2] = result_rows(seconds, play.moves)
    return rows


def farewell_rows(rows, row):
    """The screen after Q: the rows as they stood, the farewell on the given row."""
    rows = padded(rows)
    put(rows, row, 1, FAREWELL)
    return rows


def read_board(rows, at_prompt=True):
    """(word, arrangement) as the board shows them at the start prompt (or,
    without at_prompt, whenever rows 2 and 5 stand), or None before then."""
    rows = padded(rows)
    if at_prompt and PROMPT not in rows[PROMPT_ROW - 1]:
        return None
    word_row, scrambled_row = rows[WORD_ROW - 1], rows[SCRAMBLED_ROW - 1]
    if not word_row.startswith(WORD_ROW_START) or \
            not scrambled_row.startswith(SCRAMBLED_ROW_START):
        return None
    return word_row[len(WORD_ROW_START):], scrambled_row[len(SCRAMBLED_ROW_START):]


def game_screens(play, keys, seconds=None):
    """Every screen a game shows, in order, from the title left to run out
    with no key to the end of the given keys in play: what the terminal is
    brought to before each pause and each key poll. A solved game's last
    screen carries the results of `seconds`. The model is left after the keys."""
    screens = [title_rows(pieces) for pieces in range(ATTRACT_PIECES + 1)]
    screens.append(board_rows(play.word, play.shown))
    screens += [revealed_rows(play.word, play.shown, letters)
                for letters in range(1, len(play.word))]
    screens.append(played_rows(play))
    for key in keys:
        play.press(key)
        screens.append(solved_rows(play, seconds) if play.solved else played_rows(play))
        if play.solved:
            break
    return screens


# --- the play loop as a model ----------------------------------------------

class Play:
    """The play loop as the player sees it: cursor, letters and moves."""

    def __init__(self, word, arrangement, position=1):
        if sorted(word) != sorted(arrangement) or len(word) < 3:
            raise ValueError(f"not a board: {word!r} / {arrangement!r}")
        if not 1 <= position < len(word):
            raise ValueError(f"no cursor position {position} for {word!r}")
        self.word = word
        self.shown = arrangement  # row 5 keeps the arrangement as first shown
        self.slots = list(arrangement)
        self.position = position
        self.moves = 0

    @property
    def arrangement(self):
        return "".join(self.slots)

    @property
    def solved(self):
        return self.arrangement == self.word

    def press(self, key):
        """One key text; returns what it did: 'swap', 'step' or None."""
        done = None
        if key in ("s", "S"):
            p = self.position
            self.slots[p - 1], self.slots[p] = self.slots[p], self.slots[p - 1]
            self.moves += 1
            done = "swap"
        elif key == " ":
            self.position += 1
            self.moves += 1
            done = "step"
        if self.position > len(self.word) - 1:
            self.position = 1
        return done

    def copy(self):
        other = Play(self.word, self.arrangement, self.position)
        other.shown, other.moves = self.shown, self.moves
        return other


def solving_keys(play, swap_keys="sS"):
    """Keys (' ' and the swap keys) that restore the word from the model's state.

    A bubble sort that rides the cursor: on each position it swaps the pair
    if it stands in the wrong order, then steps on, wrapping from L - 1 to 1.
    Letters that occur more than once keep their order, so no two equal
    letters are swapped, the arrangement spells the word exactly when the
    sort is done, and the plan ends with the swap that solves it. The swap
    key alternates between the given texts.
    """
    play = play.copy()
    if play.solved:
        raise ValueError("already solved")
    # Target index of each letter: the k-th copy of a letter goes to the
    # k-th place that letter has in the word.
    places = {}
    for i, letter in enumerate(play.word):
        places.setdefault(letter, []).append(i)
    seen = {}
    target = []
    for letter in play.arrangement:
        k = seen.get(letter, 0)
        seen[letter] = k + 1
        target.append(places[letter][k])
    keys = []
    swaps = 0
    while not play.solved:
        p = play.position
        if target[p - 1] > target[p]:
            key = swap_keys[swaps % len(swap_keys)]
            swaps += 1
            target[p - 1], target[p] = target[p], target[p - 1]
        else:
            key = " "
        play.press(key)
        keys.append(key)
    return keys


# --- the result lines and the number format --------------------------------

def single(x):
    """x rounded to the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def number_item(x):
    """What the game prints for a number: sign, magnitude, one trailing blank."""
    x = single(x)
    if x == 0:
        return " 0 "
    sign = "-" if x < 0 else " "
    context = decimal.Context(prec=7, rounding=decimal.ROUND_HALF_UP)
    rounded = context.plus(decimal.Decimal(abs(x))).normalize(context)
    _, digit_tuple, e = rounded.as_tuple()
    digits = "".join(map(str, digit_tuple))
    n = len(digits)
    if abs(e) <= 7 and e + n <= 7:
        if e >= 0:
            magnitude = digits + "0" * e
        elif e + n > 0:
            magnitude = digits[:e + n] + "." + digits[e + n:]
        else:
            magnitude = "." + "0" * -(e + n) + digits
    else:
        magnitude = digits[0] + ("." + digits[1:] if n > 1 else "")
        exponent = e + n - 1
        magnitude += "E" + ("-" if exponent < 0 else "+") + f"{abs(exponent):02d}"
    return sign + magnitude + " "


def rate(moves, seconds):
    """Moves per second cut down to hundredths; a 0-second solve counts as one second."""
    return math.floor(moves * 100 / (seconds if seconds != 0 else 1)) / 100


def result_rows(seconds, moves):
    """Rows 17, 18 and 19 after a solve of the given seconds and moves."""
    return ["It took you :" + number_item(seconds) + " Secs.",
            "You Used :" + number_item(moves) + " Moves.",
            "At the approx rate of :" + number_item(rate(moves, seconds)) + " Moves/Sec."]


SECONDS_ROW = re.compile(r"It took you : (\d+)  Secs\.")
MOVES_ROW = re.compile(r"You Used :(.*?)  Moves\.")


# --- what the page's live region says --------------------------------------

# Signs that a screen reader leaves out at its usual punctuation level, by
# name when a word is spelled.
SIGN_NAMES = {
    "!": "exclamation mark", "?": "question mark", "-": "dash", "&": "ampersand",
    "'": "apostrophe", "@": "at sign", "#": "number sign", "$": "dollar sign",
    "%": "percent sign", "^": "caret", "*": "asterisk", "(": "left parenthesis",
    ")": "right parenthesis",
}


def spelled(letters):
    """Letters apart, so that a screen reader spells them: "L C K"."""
    return " ".join(SIGN_NAMES.get(letter, letter) for letter in letters)


def in_words(line):
    """A row of text as a screen reader should hear it: blanks run together,
    none before a colon, key names out of their brackets ("[SpaceBar]" is
    "Space Bar"), a closing "..." one full stop, "/" between words "per"."""
    text = re.sub(r" +", " ", line.strip()).replace(" :", ":")
    text = re.sub(r"\[([^\]]*)\]", lambda m: re.sub(r"([a-z])([A-Z])", r"\1 \2", m[1]), text)
    text = re.sub(r"\.\.\.$", ".", text)
    return re.sub(r"(\w)/(\w)", r"\1 per \2", text)


def spoken_title():
    """The title and its three lines, said once as the title appears."""
    return in_words(TITLE_ROWS[0]) + ". " + in_words(" ".join(TITLE_ROWS[2:]))


def spoken_board(word, arrangement):
    """The board and the start prompt as they appear: the word as a word and
    spelled, the arrangement spelled."""
    return (f"Your word is {word}, spelled {spelled(word)}. "
            f"The scrambled word is {spelled(arrangement)}. " + in_words(PROMPT))


def spoken_play(play):
    """The arrangement, the cursor's place by the number of its first
    letter, and the pair under it."""
    p = play.position
    return (f"{spelled(play.arrangement)}, cursor at letter {p}, "
            f"on {spelled(play.arrangement[p - 1:p + 1])}")


def spoken_report(seconds, moves):
    return " ".join(in_words(row) for row in result_rows(seconds, moves))


SPOKEN_FAREWELL = in_words(FAREWELL)


def play_through(word, arrangement, keys, seconds=None):
    """A play from its first pass through the given key texts, for the tests
    that cannot hold a Play: the screen and what the live region holds when
    play starts ("start") and after each key ("steps"; a key that changes
    nothing on the screen leaves the region as it was), until the word is
    solved. The solving step's screen and words carry the report when
    `seconds` is given."""
    play = Play(word, arrangement)
    start = {"rows": played_rows(play), "spoken": spoken_play(play)}
    steps = []
    rows, spoken = start["rows"], start["spoken"]
    for key in keys:
        done = play.press(key)
        if play.solved and seconds is not None:
            new_rows = solved_rows(play, seconds)
            spoken = spoken_play(play) + ". " + spoken_report(seconds, play.moves)
        else:
            new_rows = played_rows(play)
            if new_rows != rows:
                spoken = spoken_play(play)
        rows = new_rows
        steps.append({"key": key, "done": done, "rows": rows, "spoken": spoken,
                      "moves": play.moves})
        if play.solved:
            break
    return {"start": start, "steps": steps, "solved": play.solved}


def keys_to_solve(word, arrangement, swap_keys="sS"):
    """solving_keys for a board given as texts."""
    return solving_keys(Play(word, arrangement), swap_keys)


# --- redirected output -----------------------------------------------------

CRLF = b"\r\n"


def stream_lines(*lines):
    return b"".join(line.encode("latin-1") + CRLF for line in lines)


TITLE_STREAM = stream_lines(*TITLE_ROWS)
FAREWELL_STREAM = stream_lines("", FAREWELL, "")


def board_stream(word, arrangement):
    """What the board prints to a stream, up to the wait for the start key."""
    n = len(word)
    return stream_lines(WORD_LABEL + word, "-" * (len(WORD_LABEL) + n),
                        SCRAMBLED_LABEL + arrangement, " " * len(SCRAMBLED_LABEL) + "-" * n,
                        PROMPT)


BOARD_STREAM = re.compile(
    re.escape(WORD_LABEL.encode()) + rb"(.+?)\r\n-+\r\n"
    + re.escape(SCRAMBLED_LABEL.encode()) + rb"(.+?)\r\n +-+\r\n"
    + re.escape(PROMPT.encode()) + rb"\r\n")


def read_board_stream(data):
    """(word, arrangement) as a stream's bytes print the board, or None
    before they have."""
    match = BOARD_STREAM.search(data)
    return None if match is None else tuple(group.decode("latin-1") for group in match.groups())


def play_stream(play, keys):
    """What the reveal and the play loop print to a stream for these key bytes.

    Every byte is one key and one pass of the loop. Returns the bytes and
    whether the keys solved the word; when they did not, the stream ends with
    the marks of the pass that met the end of the input.
    """
    blank_run = " " * (PLAY_COLUMN + len(play.word))
    out = bytearray()
    for letter in play.arrangement:
        out += stream_lines(" ", letter)
    out += stream_lines(" " * PROMPT_ERASURE)
    for key in keys:
        out += stream_lines(MARK, MARK)
        done = play.press(chr(key))
        if done == "swap":
            out += stream_lines(play.arrangement)
            if play.solved:
                return bytes(out), True
        elif done == "step":
            out += stream_lines(blank_run, blank_run)
        elif chr(key) in "qQ":
            return bytes(out) + FAREWELL_STREAM, False
    out += stream_lines(MARK, MARK)
    return bytes(out), False


def report_stream(seconds, moves):
    return stream_lines("", "", *result_rows(seconds, moves), "")


# --- answers for tests in other languages ----------------------------------

def constants():
    """Every constant above that JSON holds; a pattern as its source."""
    found = {}
    for name, value in globals().items():
        if not name.isupper():
            continue
        if isinstance(value, re.Pattern):
            value = value.pattern
        try:
            json.dumps(value)
        except TypeError:  # bytes, and the functions served
            continue
        found[name] = value
    return found


SERVED = {function.__name__: function for function in (
    constants, title_rows, board_rows, revealed_rows, farewell_rows, read_board, mark_row,
    play_row, result_rows, number_item, keys_to_solve, play_through, spelled, in_words,
    spoken_title, spoken_board, spoken_report)}


def serve(requests, replies):
    for line in requests:
        request = json.loads(line)
        try:
            reply = {"result": SERVED[request["call"]](*request.get("args", []))}
        except Exception as error:  # the asking test reports it
            reply = {"error": f"{type(error).__name__}: {error}"}
        replies.write(json.dumps(reply) + "\n")
        replies.flush()


if __name__ == "__main__":
    if sys.argv[1:] != ["--serve"]:
        sys.exit("usage: game_model.py --serve")
    serve(sys.stdin, sys.stdout)
