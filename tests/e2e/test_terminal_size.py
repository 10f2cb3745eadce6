"""Terminals other than 80 x 25: the screen is drawn clipped at the top left,
the rest blank, and every resize repaints all of it."""

import unittest

from pivrak_tests.game_model import (COLUMNS, FAREWELL, RESULT_ROW, ROWS, SOLVED_END_CURSOR,
                                     TITLE_END_CURSOR, TITLE_FAREWELL_ROW, Play, board_rows,
                                     clipped, played_rows, title_rows, title_standing)
from pivrak_tests.player import GameTest, reach_prompt, reach_title, wait_play
from pivrak_tests.tmux import TmuxSession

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
