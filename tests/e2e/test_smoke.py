"""The binary starts in tmux, shows the title and quits on Q."""

import unittest

from tmuxdriver import TmuxSession


class Smoke(unittest.TestCase):
    def test_title_and_quit(self):
        with TmuxSession() as tmux:
            tmux.wait_for_text("PIVRAK", row=1)
            tmux.send_keys("Q")
            self.assertEqual(tmux.wait_exit(), 0)
            self.assertEqual(tmux.row(7), "QUITER!!!")
            self.assertEqual(tmux.modes_after(), tmux.modes_before())


if __name__ == "__main__":
    unittest.main()
