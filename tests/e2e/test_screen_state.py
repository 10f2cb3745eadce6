"""What the terminal shows around the game: what it held before the start
is cleared away by the title, and a size report that cannot be right
changes nothing."""

import re
import subprocess
import unittest

import faults
import game_model
import hostile
from faults import Session
from player import PlayerTest, holds, wait_rows
from tmuxdriver import TmuxSession

# Every row full, in another colour, the cursor left in the middle.
JUNK = "".join(f"\\033[{row};1H\\033[7m{'#' * 80}" for row in range(1, 26)) + "\\033[12;40H"


def title_stands(rows):
    """The title alone, with row 6 holding nothing but whole or half pieces."""
    expected = game_model.title_rows()
    return (rows[:5] + rows[6:] == expected[:5] + expected[6:]
            and re.fullmatch("(HE)*H?", rows[5]) is not None)


class TitleClears(PlayerTest):
    def test_the_title_stands_on_a_cleared_screen(self):
        script = hostile.Script(f"printf '{JUNK}'\nexec {{program}}\n")
        with TmuxSession(command=script.command) as t:
            wait_rows(t, title_stands, what="the title alone")
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)


class ImpossibleSizes(faults.GivenBackChecks):
    def test_a_size_of_no_rows_or_no_columns_keeps_the_last_one(self):
        for setting in (["rows", "0"], ["cols", "0"]):
            with self.subTest(" ".join(setting)), Session() as t:
                word, arrangement = faults.reach_play(t)
                expected = game_model.played_rows(game_model.Play(word, arrangement))
                # The size changes, and with it a SIGWINCH to the program.
                subprocess.run(["stty", *setting, "-F", t.pane_tty()], check=True)
                holds(t, lambda rows: rows == expected, 0.3, "the screen after the report")
                faults.solve(t, word, arrangement, self)
                self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
