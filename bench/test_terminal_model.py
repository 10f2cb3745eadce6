"""The smallest updates that a game's bytes are held against: cases whose
byte counts are worked out by hand."""

import unittest

from pivrak_tests.game_model import LOWER_MARK_ROW, PLAY_COLUMN, UPPER_MARK_ROW, Play, played_rows
from pivrak_tests.terminal_model import ScreenModel, smallest_update, smallest_updates


def screen(**rows):
    """25 rows, the named ones (r1 to r25) given."""
    out = [""] * 25
    for name, text in rows.items():
        out[int(name[1:]) - 1] = text
    return out


class SmallestUpdate(unittest.TestCase):
    def test_runs_addresses_and_gaps(self):
        blank = screen()
        cases = [
            # name, before, after, cursor before, bytes, cursor after
            ("no change", blank, blank, (4, 2), 0, (4, 2)),
            ("one cell", blank, screen(r2="x"), None, len("\x1b[2;1Hx"), (1, 1)),
            ("one run", blank, screen(r13="   ab"), None, len("\x1b[13;4Hab"), (12, 5)),
            ("a run where the cursor stands", screen(r6="HE"), screen(r6="HEHE"), (5, 2),
             len("HE"), (5, 4)),
            ("the cursor ahead on the row", blank, screen(r6="HE"), (5, 1),
             len("\x1b[6;1HHE"), (5, 2)),
            ("two runs, a short gap rewritten", screen(r13="a  b"), screen(r13="x  y"), None,
             len("\x1b[13;1Hx  y"), (12, 4)),
            ("two runs, a long gap jumped", screen(r3="a" + " " * 20 + "b"),
             screen(r3="x" + " " * 20 + "y"), None,
             len("\x1b[3;1Hx\x1b[3;22Hy"), (2, 22)),
            ("a gap from the cursor rewritten", screen(r9="abcdef"), screen(r9="abcdeF"),
             (8, 3), len("deF"), (8, 6)),
            ("the last column leaves no known place", blank, screen(r1=" " * 79 + "z"),
             None, len("\x1b[1;80Hz"), None),
            ("rows in order, each its own address", blank, screen(r2="a", r4="b"), None,
             len("\x1b[2;1Ha\x1b[4;1Hb"), (3, 1)),
            ("blanking counts the blanks", screen(r1="PIVRAK"), blank, None,
             len("\x1b[1;1H      "), (0, 6)),
        ]
        for name, before, after, cursor, size, after_cursor in cases:
            with self.subTest(name):
                self.assertEqual(smallest_update(before, after, cursor), (size, after_cursor))

    def test_a_cursor_step_and_its_wrap(self):
        play = Play("ECONOMICS", "OCNMOCSEI")

        def per_mark_row(cells):
            """The address of the marks' first place on each mark row, then the cells."""
            return sum(len(f"\x1b[{row};{PLAY_COLUMN + 1}H{cells}")
                       for row in (UPPER_MARK_ROW, LOWER_MARK_ROW))

        before = played_rows(play)
        play.press(" ")
        # The old left mark blanked, both marks one place on.
        self.assertEqual(smallest_update(before, played_rows(play))[0], per_mark_row(" --"))
        for _ in range(len(play.word) - 3):
            play.press(" ")
        before = played_rows(play)
        play.press(" ")  # from L - 1 back to 1: five unchanged cells are cheaper than an address
        self.assertEqual(smallest_update(before, played_rows(play))[0],
                         per_mark_row("--" + " " * 5 + "  "))

    def test_a_sequence_carries_the_cursor_from_screen_to_screen(self):
        screens = [screen(), screen(r6="HE"), screen(r6="HEHE"), screen(r6="HEHEHE")]
        self.assertEqual(smallest_updates(screens), len("\x1b[6;1HHE") + 2 + 2)

    def test_the_terminal_model_shows_what_the_updates_write(self):
        terminal = ScreenModel()
        terminal.feed(b"\x1b[13;19H --\x1b[15;19H --\x1b[1;80Hz")
        self.assertEqual(terminal.screen(), screen(r1=" " * 79 + "z", r13=" " * 18 + " --",
                                                   r15=" " * 18 + " --"))



class TerminalState(unittest.TestCase):
    def test_sequences_cancelled_restarted_and_the_state_they_leave(self):
        cases = [
            # name, bytes, in a sequence, cursor (row, column) 1-based, visible, default pen
            ("a cut address", b"\x1b[13", True, (1, 1), True, True),
            ("CAN ends it undone", b"\x1b[13\x18b", False, (1, 2), True, True),
            ("SUB as well", b"\x1b[13\x1ab", False, (1, 2), True, True),
            ("ESC starts anew", b"\x1b[13\x1b[2;5H", False, (2, 5), True, True),
            ("controls inside done in passing", b"ab\x1b[\x01\r5C", False, (1, 6), True, True),
            ("hidden, coloured", b"\x1b[?25l\x1b[0;37;40m", False, (1, 1), False, False),
            ("shown, reset", b"\x1b[?25l\x1b[0;37;40m\x1b[0m\x1b[?25h", False, (1, 1), True,
             True),
            ("a cut character", "\u2500".encode()[:2], True, (1, 1), True, True),
        ]
        for name, data, in_sequence, cursor, visible, pen in cases:
            with self.subTest(name):
                model = ScreenModel()
                model.feed(data)
                self.assertEqual((model.in_sequence, (model.row + 1, model.column + 1),
                                  model.cursor_visible, model.pen_default),
                                 (in_sequence, cursor, visible, pen))


if __name__ == "__main__":
    unittest.main()
