"""What the terminal shows around the game: what it held before the start
is cleared away by the title, and a size report that cannot be right
changes nothing."""

import subprocess
import unittest

from pivrak_tests.game_model import played_rows, title_standing
from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import Script
from pivrak_tests.tmux import TmuxSession

# Every row full, in another colour, the cursor left in the middle.
JUNK = "".join(f"\\033[{row};1H\\033[7m{'#' * 80}" for row in range(1, 26)) + "\\033[12;40H"


class TitleClears(GameTest):
    def test_the_title_stands_on_a_cleared_screen(self):
        script = Script(f"printf '{JUNK}'\nexec {{program}}\n")
        with TmuxSession(command=script.command) as t:
            t.wait_rows(title_standing, "the title alone")
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)


class ImpossibleSizes(GameTest):
    def test_a_size_of_no_rows_or_no_columns_keeps_the_last_one(self):
        for setting in (["rows", "0"], ["cols", "0"]):
            with self.subTest(" ".join(setting)), TmuxSession() as t:
                play = reach_play(t)
                expected = played_rows(play)
                # The size changes, and with it a SIGWINCH to the program.
                subprocess.run(["stty", *setting, "-F", t.pane_tty()], check=True)
                t.holds(lambda rows: rows == expected, 0.3, "the screen after the report")
                self.solve(t, play)
                self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
