"""The board and the play loop, played at a terminal by a test player.

The player reads the word and its arrangement off the screen, keeps its own
model of the cursor and the letters, and types the keys that restore the word.
"""

import math
import time
import unittest

from pivrak_tests.game_model import (DASH_COLUMN, DASH_ROW, FAREWELL, PLAY_COLUMN,
                                     PLAY_END_CURSOR, PLAY_FAREWELL_ROW, PLAY_ROW, PROMPT,
                                     PROMPT_END_CURSOR, PROMPT_FAREWELL_ROW, PROMPT_ROW,
                                     RESULT_ROW, SECONDS_ROW, SOLVED_END_CURSOR, UPPER_MARK_ROW,
                                     Play, board_rows, mark_row, padded, play_row, played_rows,
                                     result_rows, solving_keys)
from pivrak_tests.player import GameTest, play_key, reach_prompt
from pivrak_tests.tmux import TmuxSession

# Keys that must change nothing in play. Several of them are sequences whose
# last byte is a letter the game acts on (F2 ends in Q, F4 in S), or keys that
# a terminal in its usual modes would turn into signals or flow control.
NOISE = [
    ("Up", lambda t: t.send_keys("Up")),
    ("Down", lambda t: t.send_keys("Down")),
    ("Left", lambda t: t.send_keys("Left")),
    ("Right", lambda t: t.send_keys("Right")),
    ("Home", lambda t: t.send_keys("Home")),
    ("End", lambda t: t.send_keys("End")),
    ("PageUp", lambda t: t.send_keys("PPage")),
    ("PageDown", lambda t: t.send_keys("NPage")),
    ("Insert", lambda t: t.send_keys("IC")),
    ("Delete", lambda t: t.send_keys("DC")),
    ("F1", lambda t: t.send_keys("F1")),
    ("F2", lambda t: t.send_keys("F2")),
    ("F4", lambda t: t.send_keys("F4")),
    ("F5", lambda t: t.send_keys("F5")),
    ("F12", lambda t: t.send_keys("F12")),
    ("Shift+F4", lambda t: t.send_bytes(b"\x1b[1;2S")),
    ("Alt+x", lambda t: t.send_bytes(b"\x1bx")),
    ("Alt+s", lambda t: t.send_bytes(b"\x1bs")),
    ("Alt+q", lambda t: t.send_bytes(b"\x1bq")),
    ("letter a", lambda t: t.send_text("a")),
    ("letter Z", lambda t: t.send_text("Z")),
    ("digit 5", lambda t: t.send_text("5")),
    ("Enter", lambda t: t.send_keys("Enter")),
    ("Tab", lambda t: t.send_keys("Tab")),
    ("Backspace", lambda t: t.send_keys("BSpace")),
    ("Ctrl+C", lambda t: t.send_keys("C-c")),
    ("Ctrl+Z", lambda t: t.send_keys("C-z")),
    ("Ctrl+\\", lambda t: t.send_keys("C-\\")),
    ("Ctrl+S", lambda t: t.send_keys("C-s")),
    ("Ctrl+Q", lambda t: t.send_keys("C-q")),
]


class PlayTest(GameTest):
    def start_play(self, tmux, start_key="x"):
        """From the title to the first pass of the play loop; returns the model."""
        word, arrangement = reach_prompt(tmux)
        tmux.send_keys(start_key)
        play = Play(word, arrangement)
        return play, self.wait_reveal(tmux, play)

    def wait_reveal(self, tmux, play):
        """Waits for the reveal to end, checking each screen seen on the way."""
        word, arrangement = play.word, play.shown
        n = len(word)

        def watch(rows):
            letters = rows[PLAY_ROW - 1][PLAY_COLUMN:]
            self.assertEqual(rows[PLAY_ROW - 1], play_row(letters) if letters else "")
            self.assertEqual(letters, arrangement[:len(letters)], "left to right")
            dash_row = rows[DASH_ROW - 1]
            dashes = dash_row.count("-")
            self.assertIn(dash_row, (" " * (DASH_COLUMN - 1 + n - dashes) + "-" * dashes, ""))
            # Dash i goes just before letter i comes.
            self.assertIn(n - dashes, (len(letters), len(letters) + 1), dash_row)
            return rows == played_rows(play)

        return tmux.wait_rows(watch, "the end of the reveal")

    def assertEnded(self, tmux, cursor):
        self.assertEqual(tmux.wait_exit(), 0)
        self.assertEqual(tmux.modes_after(), tmux.modes_before())
        self.assertEqual(tmux.cursor(), (*cursor, True))

    def assertResults(self, tmux, play, seconds_at_most):
        rows = padded(tmux.rows())
        expected = played_rows(play)
        match = SECONDS_ROW.fullmatch(rows[RESULT_ROW - 1])
        self.assertIsNotNone(match, rows[RESULT_ROW - 1])
        seconds = int(match.group(1))
        self.assertLessEqual(seconds, seconds_at_most)
        expected[RESULT_ROW - 1:RESULT_ROW + 2] = result_rows(seconds, play.moves)
        self.assertEqual(rows, expected, "\n".join(rows))

    def test_solve_by_steps_and_swaps(self):
        with TmuxSession() as tmux:
            word, arrangement = reach_prompt(tmux)
            board = board_rows(word, arrangement)
            self.assertEqual(padded(tmux.rows()), board)
            self.assertFalse(tmux.cursor()[2], "the cursor is hidden while the game runs")
            # The prompt waits for its key however long that takes.
            tmux.holds(lambda rows: rows == board and not tmux.exited(), 0.3, "the prompt")

            tmux.send_keys("Enter")
            started = time.monotonic()
            play = Play(word, arrangement)
            self.wait_reveal(tmux, play)

            # Once around: every step moves the marks one place right, the
            # step from L - 1 wraps back to 1, and each one counts.
            for _ in range(len(word) - 1):
                rows = play_key(tmux, play, " ")
                self.assertEqual(rows, played_rows(play))
            self.assertEqual(play.position, 1)
            self.assertEqual(play.moves, len(word) - 1)

            for key in solving_keys(play):
                rows = play_key(tmux, play, key)
                if not play.solved:
                    self.assertEqual(rows, played_rows(play))
            took = time.monotonic() - started
            self.assertEnded(tmux, SOLVED_END_CURSOR)
            self.assertResults(tmux, play, seconds_at_most=math.ceil(took) + 1)

    def test_quit_at_the_prompt(self):
        with TmuxSession() as tmux:
            word, arrangement = reach_prompt(tmux)
            tmux.send_text("Q")
            self.assertEnded(tmux, PROMPT_END_CURSOR)
            expected = board_rows(word, arrangement)
            expected[PROMPT_FAREWELL_ROW - 1] = FAREWELL  # after an empty row
            self.assertEqual(padded(tmux.rows()), expected, "nothing revealed")

    def test_quit_in_play(self):
        with TmuxSession() as tmux:
            play, _ = self.start_play(tmux)
            for _ in range(2):
                play_key(tmux, play, " ")
            tmux.send_text("q")
            self.assertEnded(tmux, PLAY_END_CURSOR)
            expected = played_rows(play)
            expected[PLAY_FAREWELL_ROW - 1] = FAREWELL
            self.assertEqual(padded(tmux.rows()), expected)

    def test_other_keys_change_nothing_and_count_nothing(self):
        with TmuxSession() as tmux:
            started = time.monotonic()
            play, _ = self.start_play(tmux, start_key="F5")
            # S twice at one place gives the letters back and counts two moves.
            trial = play.copy()
            trial.press("S")
            plan = ["S", "s"] if not trial.solved else []
            after = play.copy()
            for key in plan:
                after.press(key)
            plan += solving_keys(after)

            # Each gap before a counted key gets its share of the noise; the
            # counted key's effect shows that the noise before it was read.
            gaps = [NOISE[i::len(plan)] for i in range(len(plan))]
            for key, noise in zip(plan, gaps):
                for name, type_key in noise:
                    type_key(tmux)
                rows = play_key(tmux, play, key)
                if not play.solved:
                    self.assertEqual(rows, played_rows(play),
                                     f"after {[name for name, _ in noise]} and {key!r}")
            took = time.monotonic() - started
            self.assertEnded(tmux, SOLVED_END_CURSOR)
            self.assertEqual(play.moves, len(plan))
            self.assertResults(tmux, play, seconds_at_most=math.ceil(took) + 1)

    def test_key_typed_during_the_reveal_is_played(self):
        # The reveal lasts about 32 ms a letter; on a loaded machine the space
        # may come too late to fall into it, and the run is tried again.
        for _ in range(3):
            with TmuxSession() as tmux:
                word, arrangement = reach_prompt(tmux)
                tmux.send_text("x")
                tmux.send_keys("Space")
                if PROMPT not in padded(tmux.rows())[PROMPT_ROW - 1]:
                    continue
                play = Play(word, arrangement)
                play.press(" ")
                rows = self.wait_reveal(tmux, play)
                self.assertEqual(rows[UPPER_MARK_ROW - 1], mark_row(2))

                # The rest typed in one go, as fast as the terminal takes it.
                started = time.monotonic()
                keys = solving_keys(play)
                tmux.send_text("".join(keys))
                for key in keys:
                    play.press(key)
                self.assertEnded(tmux, SOLVED_END_CURSOR)
                self.assertEqual(play.moves, 1 + len(keys))
                self.assertResults(tmux, play,
                                   seconds_at_most=math.ceil(time.monotonic() - started) + 1)
                return
        self.fail("the space never came while the letters were still appearing")


if __name__ == "__main__":
    unittest.main()
