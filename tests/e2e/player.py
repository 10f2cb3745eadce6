"""A test player for the end-to-end tests in tmux.

Around the tmux driver and the game model it adds a faster screen wait, a
session whose program starts only when told (so keys can be typed ahead) and
a record of the raw bytes that the program sent to the terminal, and it plays
keys while keeping the model in step with the screen.
"""

import os
import tempfile
import time
import unittest
import warnings

from game_model import (LOWER_MARK_ROW, RESULT_ROW, TITLE_ROWS, UPPER_MARK_ROW, mark_row,
                        padded, play_row, read_board)
from tmuxdriver import Timeout, TmuxSession, binary


class PlayerTest(unittest.TestCase):
    """Base of these tests; the driver's unclosed status files are no finding of theirs."""

    def setUp(self):
        warnings.filterwarnings("ignore", category=ResourceWarning, module="tmuxdriver")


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
        return wait_rows(tmux, lambda rows: rows[RESULT_ROW - 1].startswith("It took you :")
                         and rows[RESULT_ROW + 1].endswith("Moves/Sec."), what="the results")
    return wait_rows(tmux, play_rows_match(play),
                     what=f"the effect of {key!r}: cursor at {play.position}, {play.arrangement}")
