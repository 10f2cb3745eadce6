"""A test player for the end-to-end tests.

It knows what the game shows and how it answers keys, independently of the
program: the title, the board, the play loop as a model (cursor, letters,
moves), a plan of keys that restores the word, the result lines with the
number format, and the byte stream that redirected output carries. Around
the tmux driver it adds a faster screen wait, a session whose program starts
only when told (so keys can be typed ahead) and a record of the raw bytes
that the program sent to the terminal.
"""

import decimal
import math
import os
import re
import struct
import tempfile
import time
import unittest
import warnings

from tmuxdriver import Timeout, TmuxSession, binary

TITLE_ROWS = ["PIVRAK", "", "Use [SpaceBar] to move,",
              "[S] to swap letters or", "[Q] to Quit..."]
FAREWELL = "QUITER!!!"
WORD_LABEL = "Your Word is: "
SCRAMBLED_LABEL = "The scrambled word is: "
PROMPT = "Press any key to begin!"
ROWS = 25

UPPER_MARK_ROW, PLAY_ROW, LOWER_MARK_ROW = 13, 14, 15
MARK = "--"


class PlayerTest(unittest.TestCase):
    """Base of these tests; the driver's unclosed status files are no finding of theirs."""

    def setUp(self):
        warnings.filterwarnings("ignore", category=ResourceWarning, module="tmuxdriver")


# --- what the screen shows --------------------------------------------------

def board_rows(word, arrangement):
    """Rows 1 to 25 (blanks trimmed at the end) while the prompt waits."""
    rows = [""] * ROWS
    rows[1] = "  " + WORD_LABEL + word
    rows[2] = "  " + "-" * (14 + len(word))
    rows[4] = " " + SCRAMBLED_LABEL + arrangement
    rows[5] = " " * 24 + "-" * len(word)
    rows[9] = " " + PROMPT
    return rows


def mark_row(position):
    """Row 13 or 15 with the marks over letters P and P + 1 (columns P + 18, P + 19)."""
    return " " * (position + 17) + MARK


def play_row(arrangement):
    """Row 14: letter i of the arrangement at column 18 + i."""
    return " " * 18 + arrangement


def played_rows(play):
    """The whole screen during play: the board with the prompt gone, rows 13 to 15 live."""
    rows = board_rows(play.word, play.shown)
    rows[5] = ""
    rows[9] = ""
    rows[UPPER_MARK_ROW - 1] = mark_row(play.position)
    rows[PLAY_ROW - 1] = play_row(play.arrangement)
    rows[LOWER_MARK_ROW - 1] = mark_row(play.position)
    return rows


def read_board(rows):
    """The word and the arrangement as the board shows them, or None before it is up."""
    if len(rows) < 10 or PROMPT not in rows[9]:
        return None
    word_row, scrambled_row = rows[1], rows[4]
    if WORD_LABEL not in word_row or SCRAMBLED_LABEL not in scrambled_row:
        return None
    word = word_row.split(WORD_LABEL, 1)[1]
    arrangement = scrambled_row.split(SCRAMBLED_LABEL, 1)[1]
    return word, arrangement


def padded(rows):
    return list(rows) + [""] * (ROWS - len(rows))


# --- the play loop as a model -----------------------------------------------

class Play:
    """The play loop as the player sees it: cursor, letters and moves."""

    def __init__(self, word, arrangement):
        if sorted(word) != sorted(arrangement) or len(word) < 3:
            raise ValueError(f"not a board: {word!r} / {arrangement!r}")
        self.word = word
        self.shown = arrangement  # row 5 keeps the arrangement as first shown
        self.slots = list(arrangement)
        self.position = 1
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
        other = Play(self.word, self.arrangement)
        other.shown, other.position, other.moves = self.shown, self.position, self.moves
        return other


def solving_keys(play, swap_keys="sS"):
    """Keys (' ', 's', 'S') that restore the word from the model's state.

    A bubble sort that rides the cursor: on each position it swaps the pair
    if it stands in the wrong order, then steps on, wrapping from L - 1 to 1.
    Letters that occur more than once keep their order, so the arrangement
    spells the word exactly when the sort is done, and the plan ends with the
    swap that solves it. The swap key alternates between the given texts.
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


# --- the result lines and the number format -----------------------------------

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


# --- redirected output ----------------------------------------------------------

CRLF = b"\r\n"


def stream_lines(*lines):
    return b"".join(line.encode("latin-1") + CRLF for line in lines)


TITLE_STREAM = stream_lines(*TITLE_ROWS)
FAREWELL_STREAM = stream_lines("", FAREWELL, "")


def board_stream(word, arrangement):
    """What the board prints to a stream, up to the wait for the start key."""
    n = len(word)
    return stream_lines(WORD_LABEL + word, "-" * (14 + n),
                        SCRAMBLED_LABEL + arrangement, " " * 23 + "-" * n, PROMPT)


BOARD_STREAM = re.compile(
    rb"Your Word is: (.+?)\r\n-+\r\nThe scrambled word is: (.+?)\r\n +-+\r\n"
    + re.escape(PROMPT.encode()) + rb"\r\n")


def play_stream(play, keys):
    """What the reveal and the play loop print to a stream for these key bytes.

    Every byte is one key and one pass of the loop. Returns the bytes and
    whether the keys solved the word; when they did not, the stream ends with
    the marks of the pass that met the end of the input.
    """
    n = len(play.word)
    out = bytearray()
    for letter in play.arrangement:
        out += stream_lines(" ", letter)
    out += stream_lines(" " * 70)
    for key in keys:
        out += stream_lines(MARK, MARK)
        done = play.press(chr(key))
        if done == "swap":
            out += stream_lines(play.arrangement)
            if play.solved:
                return bytes(out), True
        elif done == "step":
            out += stream_lines(" " * (18 + n), " " * (18 + n))
        elif chr(key) in "qQ":
            return bytes(out) + FAREWELL_STREAM, False
    out += stream_lines(MARK, MARK)
    return bytes(out), False


def report_stream(seconds, moves):
    return stream_lines("", "", *result_rows(seconds, moves), "")


# --- driving the terminal -------------------------------------------------------

def wait_rows(tmux, predicate, timeout=10.0, what="the screen"):
    """Polls the screen every 10 ms until predicate(rows) holds; returns those rows."""
    deadline = time.monotonic() + timeout
    while True:
        rows = padded(tmux.rows())
        if predicate(rows):
            return rows
        if time.monotonic() > deadline:
            raise Timeout(f"timed out waiting for {what}; screen:\n{tmux.screen_dump()}")
        time.sleep(0.01)


def holds(tmux, predicate, seconds, what="the screen"):
    """Checks that predicate(rows) stays true for a while: for what must not happen."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        rows = padded(tmux.rows())
        if not predicate(rows):
            raise AssertionError(f"{what} did not hold; screen:\n{tmux.screen_dump()}")
        time.sleep(0.02)


def exited(tmux):
    return os.path.exists(tmux.files["status"])


class GatedSession(TmuxSession):
    """A session whose program starts only on release().

    Keys sent before then wait in the terminal's queue, typed ahead of the
    program, and record_output() can be set up before the first byte.
    """

    def __init__(self, **options):
        self.gate_dir = tempfile.mkdtemp(prefix="pivrak-gate-")
        self.gate = os.path.join(self.gate_dir, "go")
        self.raw = os.path.join(self.gate_dir, "raw")
        script = os.path.join(self.gate_dir, "start")
        with open(script, "w") as f:
            f.write("#!/bin/sh\n"
                    f"while [ ! -e '{self.gate}' ]; do sleep 0.01; done\n"
                    f"exec '{binary()}'\n")
        os.chmod(script, 0o755)
        super().__init__(command=script, **options)
        self.program_pid()  # the shell is up: the terminal takes keys now

    def record_output(self):
        """From now on, every byte that reaches the terminal goes into a file."""
        self._tmux("pipe-pane", "-t", "0", "-o", f"cat >> '{self.raw}'")

    def raw_output(self):
        try:
            with open(self.raw, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def release(self):
        open(self.gate, "w").close()

    def close(self):
        super().close()
        for name in ("go", "raw", "start"):
            try:
                os.remove(os.path.join(self.gate_dir, name))
            except FileNotFoundError:
                pass
        os.rmdir(self.gate_dir)


def skip_title(tmux, key="x"):
    """Ends the attract loop with a key as soon as the title stands; returns the board."""
    tmux.wait_for_text(TITLE_ROWS[0], row=1)
    tmux.send_text(key)
    rows = wait_rows(tmux, lambda r: read_board(r) is not None, what="the board")
    return read_board(rows)


def tmux_key(key):
    """The tmux name of a key text of the model."""
    return "Space" if key == " " else key


def play_rows_match(play):
    """A predicate: rows 13 to 15 show the model's marks and letters."""
    expected = [mark_row(play.position), play_row(play.arrangement), mark_row(play.position)]
    return lambda rows: rows[UPPER_MARK_ROW - 1:LOWER_MARK_ROW] == expected


def play_key(tmux, play, key):
    """Types one key and waits for its effect on rows 13 to 15 (or for the results)."""
    tmux.send_keys(tmux_key(key))
    play.press(key)
    if play.solved:
        return wait_rows(tmux, lambda rows: rows[16].startswith("It took you :")
                         and rows[18].endswith("Moves/Sec."), what="the results")
    return wait_rows(tmux, play_rows_match(play),
                     what=f"the effect of {key!r}: cursor at {play.position}, {play.arrangement}")
