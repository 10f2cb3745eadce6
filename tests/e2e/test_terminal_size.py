"""Terminals other than 80 x 25: the screen is drawn clipped at the top left,
the rest blank, and every resize repaints all of it."""

import re
import unittest

import faults
import game_model
from faults import Session

# Smaller in rows, in both, narrower than the board's rows, larger, and back.
RESIZES = [(80, 24), (40, 10), (20, 8), (100, 30), (80, 25)]


class Resize(unittest.TestCase):
    def assert_repaints(self, t, model):
        for width, height in RESIZES:
            with self.subTest(size=f"{width}x{height}"):
                # Junk behind the program's back: only a full repaint clears it.
                t.scribble()
                t.resize(width, height)
                expected = game_model.clipped(model, width, height)
                t.wait_until(lambda: t.rows() == expected,
                             what=f"the model clipped to {width} x {height}")

    def test_resize_repaints_the_model_clipped_at_the_top_left(self):
        with Session() as t:
            faults.reach_prompt(t)
            word, arrangement = faults.board(t)
            model = game_model.board_rows(word, arrangement)
            self.assertEqual(t.rows(), model)
            self.assert_repaints(t, model)
            t.send_keys("x")
            t.wait_until(lambda: faults.in_play(t, arrangement), what="play")
            model = game_model.played_rows(game_model.Play(word, arrangement))
            self.assertEqual(t.rows(), model)
            self.assert_repaints(t, model)
            faults.solve(t, word, arrangement, self)

    def test_resize_while_waiting_for_piped_input_repaints(self):
        # Keys from a pipe: the program waits in a read, not in a poll.
        with Session(piped=True) as t:
            t.wait_for_text(faults.TITLE_ROW, row=1)
            self.assertEqual(t.rows(), game_model.title_rows())
            t.scribble()
            t.resize(40, 10)
            expected = game_model.clipped(game_model.title_rows(), 40, 10)
            t.wait_until(lambda: t.rows() == expected, timeout=3.0,
                         what="the repaint while waiting for piped input")
            t.write_input(b"q")
            self.assertEqual(t.wait_exit(), 0)


class StartedOnAnotherSize(unittest.TestCase):
    def wait_for_title(self, t, width, height):
        expected = game_model.clipped(game_model.title_rows(), width, height)

        def shown():
            rows = t.rows()
            # Row 6 fills with "HE" pieces while the title waits.
            return (rows[:5] + rows[6:] == expected[:5] + expected[6:]
                    and re.fullmatch("(HE)*H?", rows[5]) is not None)
        t.wait_until(shown, what=f"the title clipped to {width} x {height}")

    def test_small_terminals_show_the_top_left(self):
        for width, height in [(40, 10), (20, 8)]:
            with self.subTest(size=f"{width}x{height}"), \
                    Session(width=width, height=height) as t:
                self.wait_for_title(t, width, height)
                t.send_keys("q")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.row(7), "QUITER!!!")
                self.assertEqual(t.modes_after(), t.modes_before())
                # Shown again where the console's cursor stands (row 9), or
                # as near as the terminal allows.
                self.assertEqual(t.cursor(), (min(9, height), 1, True))

    def test_a_whole_game_on_other_sizes(self):
        for width, height in [(80, 24), (100, 30)]:
            with self.subTest(size=f"{width}x{height}"), \
                    Session(width=width, height=height) as t:
                self.wait_for_title(t, width, height)
                t.send_keys("x")
                t.wait_until(lambda: faults.at_prompt(t), what="the prompt")
                word, arrangement = faults.board(t)
                self.assertEqual(
                    t.rows(), game_model.clipped(game_model.board_rows(word, arrangement),
                                             width, height))
                t.send_keys("x")
                t.wait_until(lambda: faults.in_play(t, arrangement), what="play")
                faults.solve(t, word, arrangement, self)
                rows = t.rows()
                self.assertEqual(len(rows), height)
                self.assertEqual(rows[25:], [""] * (height - 25))
                self.assertLessEqual(max(len(row) for row in rows), 80)
                self.assertEqual(rows[19:min(height, 25)], [""] * (min(height, 25) - 19))
                self.assertEqual(t.cursor(), (21, 1, True))
                self.assertEqual(t.modes_after(), t.modes_before())


if __name__ == "__main__":
    unittest.main()
