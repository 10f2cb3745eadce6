"""The binary starts in tmux, shows the title and quits on Q."""

import unittest

from pivrak_tests.game_model import FAREWELL, TITLE_FAREWELL_ROW
from pivrak_tests.player import reach_title
from pivrak_tests.tmux import TmuxSession


class Smoke(unittest.TestCase):
    def test_title_and_quit(self):
        with TmuxSession() as tmux:
            reach_title(tmux)
            tmux.send_keys("Q")
            self.assertEqual(tmux.wait_exit(), 0)
            self.assertEqual(tmux.row(TITLE_FAREWELL_ROW), FAREWELL)
            self.assertEqual(tmux.modes_after(), tmux.modes_before())


if __name__ == "__main__":
    unittest.main()
