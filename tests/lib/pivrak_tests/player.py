"""A test player: a game played at a terminal by the game model, the steps
that bring a run to the title, the start prompt and play, a key played and
its effect waited for, a solve with its report checked, and the checks that
a run gave its terminal back.

Any terminal of the kit serves: a tmux session (tmux.TmuxSession) or a
pseudo-terminal the test holds (ptys.Pty). Each has rows(), type(keys),
shows(screen), wait_rows(predicate, what, timeout) and wait_until(predicate,
what, timeout).
"""

import os
import signal
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import (DASH_ROW, LOWER_MARK_ROW, RESULT_ROW, SECONDS_ROW, TITLE_ROW,
                                     TITLE_ROWS, UPPER_MARK_ROW, Play, clipped, mark_row, padded,
                                     play_row, played_rows, read_board, solved_rows,
                                     solving_keys)
from pivrak_tests.waiting import wait_for


def title_up(rows):
    """The title's rows stand."""
    return rows[TITLE_ROW - 1:TITLE_ROW - 1 + len(TITLE_ROWS)] == TITLE_ROWS


def reach_title(terminal, timeout=10.0):
    return terminal.wait_rows(lambda rows: rows[TITLE_ROW - 1] == TITLE_ROWS[0], "the title",
                              timeout)


def at_prompt(rows):
    """The start prompt waits: the board stands, its dashes not yet blanked
    by the reveal."""
    rows = padded(rows)
    return read_board(rows) is not None and rows[DASH_ROW - 1].strip() != ""


def reach_prompt(terminal, key="x", keys=None):
    """From the start of the run, the title ended by a key typed at `keys`
    (the terminal itself by default); gives the board (word, arrangement)."""
    reach_title(terminal)
    (keys or terminal).type(key)
    return read_board(terminal.wait_rows(at_prompt, "the start prompt"))


def wait_play(terminal, play, what="play to begin"):
    """Until the terminal shows the model's play."""
    terminal.wait_until(lambda: terminal.shows(played_rows(play)), what)
    return play


def reach_play(terminal, key="x", keys=None):
    """From the start of the run to the first pass of the play loop, the
    title and the prompt answered by `key` at `keys`; gives the model's Play."""
    play = Play(*reach_prompt(terminal, key, keys))
    (keys or terminal).type(key)
    return wait_play(terminal, play)


def is_played_screen(play, screen):
    """A screen of play with the letters as scrambled, the cursor anywhere:
    what keys typed at a terminal that stalls may have left."""
    return any(screen == played_rows(Play(play.word, play.shown, position))
               for position in range(1, len(play.word)))


def results_up(rows):
    return (SECONDS_ROW.fullmatch(rows[RESULT_ROW - 1]) is not None
            and rows[RESULT_ROW + 1].endswith("Moves/Sec."))


def reported_seconds(rows):
    """The seconds that the report shows."""
    return int(SECONDS_ROW.fullmatch(rows[RESULT_ROW - 1]).group(1))


def play_rows_match(play):
    """A predicate: rows 13 to 15 show the model's marks and letters."""
    expected = [mark_row(play.position), play_row(play.arrangement), mark_row(play.position)]
    return lambda rows: rows[UPPER_MARK_ROW - 1:LOWER_MARK_ROW] == expected


def play_key(terminal, play, key):
    """Types one key and waits for its effect on rows 13 to 15 (or for the
    results); returns the rows."""
    terminal.type(key)
    play.press(key)
    if play.solved:
        return terminal.wait_rows(results_up, "the results")
    return terminal.wait_rows(
        play_rows_match(play),
        f"the effect of {key!r}: cursor at {play.position}, {play.arrangement}")


class GameTest(unittest.TestCase):
    """The tests' base: a game solved and checked, a terminal given back."""

    def solve(self, session, play, swap_keys="S", keys=None):
        """Restores the word from where play stands, all keys in one go
        (typed at `keys`, the session itself by default), and checks the
        last screen (exactly the moves sent counted) and the exit status."""
        plan = solving_keys(play, swap_keys)
        (keys or session).type("".join(plan))
        for key in plan:
            play.press(key)
        rows = session.wait_rows(results_up, "the results")
        self.assertEqual(session.rows(), clipped(solved_rows(play, reported_seconds(rows)),
                                                 session.width, session.height))
        self.assertEqual(session.wait_exit(), 0)
        return plan

    def assert_given_back(self, session):
        self.assertEqual(session.modes_after(), session.modes_before(), "terminal modes")
        self.assertTrue(session.cursor()[2], "cursor still hidden")

    def assert_pen_default(self, session):
        # Last: the probe writes on the screen.
        self.assertTrue(session.pen_is_default(), "colours left set")

    def assert_stop_and_continue(self, session, expected):
        """A stop that gives the terminal back, then a continue that takes
        it again and repaints the screen that `expected` holds: for a job
        that keeps the terminal."""
        pid, stops = session.program_pid(), session.stop_count() + 1
        os.kill(pid, signal.SIGTSTP)
        wait_for(lambda: session.stop_count() == stops, f"stop {stops}", 5.0)
        self.assertEqual(proc.state(pid), "T")
        self.assertEqual(session.terminal_modes(), session.modes_before(), "modes while stopped")
        self.assertTrue(session.cursor()[2], "cursor hidden while stopped")
        session.scribble()
        os.kill(pid, signal.SIGCONT)
        session.wait_rows(lambda rows: rows == expected, "the repaint after continuing")
        session.wait_until(lambda: not session.cursor()[2], "the cursor hidden again")
