"""Terminals other than 80 x 25: the screen is drawn clipped at the top left,
the rest blank, and every resize repaints all of it. Keys typed ahead of a
resize are still played."""

import os
import shutil
import signal
import tempfile
import unittest

from pivrak_tests.game_model import (COLUMNS, FAREWELL, RESULT_ROW, ROWS, SOLVED_END_CURSOR,
                                     TITLE_END_CURSOR, TITLE_FAREWELL_ROW, Play, board_rows,
                                     clipped, played_rows, title_rows, title_standing)
from pivrak_tests.player import GameTest, reach_play, reach_prompt, reach_title, wait_play
from pivrak_tests.program import preloaded, start, wait_exit
from pivrak_tests.proc import bytes_waiting
from pivrak_tests.ptys import Pty
from pivrak_tests.tmux import TmuxSession
from pivrak_tests.waiting import wait_for

# Smaller in rows, in both, narrower than the board's rows, larger, and back.
RESIZES = [(80, 24), (40, 10), (20, 8), (100, 30), (80, 25)]


class Resize(GameTest):
    def assert_repaints(self, t, model):
        for width, height in RESIZES:
            with self.subTest(size=f"{width}x{height}"):
                # Junk behind the program's back: only a full repaint clears it.
                t.scribble()
                t.resize(width, height)
                t.wait_until(lambda: t.shows(model), f"the model clipped to {width} x {height}")

    def test_resize_repaints_the_model_clipped_at_the_top_left(self):
        with TmuxSession() as t:
            play = Play(*reach_prompt(t))
            model = board_rows(play.word, play.shown)
            self.assertEqual(t.rows(), model)
            self.assert_repaints(t, model)
            t.send_keys("x")
            wait_play(t, play, "play")
            model = played_rows(play)
            self.assertEqual(t.rows(), model)
            self.assert_repaints(t, model)
            self.solve(t, play)

    def test_keys_typed_ahead_of_a_resize_are_played(self):
        # Each write waits first: keys typed meanwhile queue at the
        # terminal, and the resize comes before the program reads them.
        library = preloaded(self, "slow_writes")
        mark = os.path.join(tempfile.mkdtemp(prefix="pivrak-ahead-"), "writes")
        self.addCleanup(shutil.rmtree, os.path.dirname(mark), True)
        terminal = Pty()
        self.addCleanup(terminal.close)
        process = start(terminal.slave, terminal.slave, library,
                        {"PIVRAK_SLOW_WRITE_MS": "200", "PIVRAK_SLOW_WRITE_MARK": mark})
        self.addCleanup(lambda: process.poll() is None and process.kill())
        play = reach_play(terminal)
        open(mark, "w").close()
        terminal.type(b" ")
        play.press(" ")
        wait_for(lambda: os.path.getsize(mark) > 0, "the step's write to begin", 5.0)
        terminal.type(b"  ")
        wait_for(lambda: bytes_waiting(terminal.slave) == 2, "the keys typed ahead", 5.0)
        os.kill(process.pid, signal.SIGWINCH)
        for key in "  ":
            play.press(key)
        terminal.wait_until(lambda: terminal.shows(played_rows(play)), "the keys typed ahead")
        terminal.type(b"q")
        self.assertEqual(wait_exit(process, 10.0), 0)

    def test_resize_while_waiting_for_piped_input_repaints(self):
        # Keys from a pipe: the program waits in a read, not in a poll.
        with TmuxSession(piped=True) as t:
            reach_title(t)
            self.assertEqual(t.rows(), title_rows())
            t.scribble()
            t.resize(40, 10)
            t.wait_until(lambda: t.shows(title_rows()),
                         "the repaint while waiting for piped input", 3.0)
            t.write_input(b"q")
            self.assertEqual(t.wait_exit(), 0)


class StartedOnAnotherSize(GameTest):
    def wait_for_title(self, t, width, height):
        # Row 6 fills with "HE" pieces while the title waits.
        t.wait_until(lambda: title_standing(t.rows(), width, height),
                     f"the title clipped to {width} x {height}")

    def test_small_terminals_show_the_top_left(self):
        for width, height in [(40, 10), (20, 8)]:
            with self.subTest(size=f"{width}x{height}"), \
                    TmuxSession(width=width, height=height) as t:
                self.wait_for_title(t, width, height)
                t.send_keys("q")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.row(TITLE_FAREWELL_ROW), FAREWELL)
                self.assertEqual(t.modes_after(), t.modes_before())
                # Shown again where the console's cursor stands, or as near
                # as the terminal allows.
                row, column = TITLE_END_CURSOR
                self.assertEqual(t.cursor(), (min(row, height), column, True))

    def test_a_whole_game_on_other_sizes(self):
        for width, height in [(80, 24), (100, 30)]:
            with self.subTest(size=f"{width}x{height}"), \
                    TmuxSession(width=width, height=height) as t:
                self.wait_for_title(t, width, height)
                play = Play(*reach_prompt(t))
                self.assertEqual(t.rows(), clipped(board_rows(play.word, play.shown),
                                                   width, height))
                t.send_keys("x")
                wait_play(t, play, "play")
                self.solve(t, play)
                rows = t.rows()
                self.assertEqual(len(rows), height)
                self.assertEqual(rows[ROWS:], [""] * (height - ROWS))
                self.assertLessEqual(max(len(row) for row in rows), COLUMNS)
                below = min(height, ROWS)
                self.assertEqual(rows[RESULT_ROW + 2:below], [""] * (below - RESULT_ROW - 2))
                self.assertEqual(t.cursor(), (*SOLVED_END_CURSOR, True))
                self.assertEqual(t.modes_after(), t.modes_before())


if __name__ == "__main__":
    unittest.main()
