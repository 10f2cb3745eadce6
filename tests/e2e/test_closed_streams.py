"""Standard streams that are closed when the program starts: a closed input
is an input at its end, a closed output is a pipe nobody reads; either way
the run ends at once and the terminal is given back. An output open only for
reading, even on the terminal, is as good as closed: nothing is drawn there."""

import unittest

from pivrak_tests.game_model import TITLE_ROW, TITLE_ROWS
from pivrak_tests.player import GameTest
from pivrak_tests.program import program_command
from pivrak_tests.tmux import TmuxSession


class ClosedStreams(GameTest):
    def test_a_closed_stream_ends_the_run_at_once(self):
        # The descriptors the program opens for itself must not take the
        # closed stream's number and stand in for it.
        for redirection, title_shown in (("<&-", True), (">&-", False), ("<&- >&-", False),
                                         ("1</dev/tty", False)):
            with self.subTest(redirection), \
                    TmuxSession(command=f"{program_command()} {redirection}") as t:
                self.assertEqual(t.wait_exit(timeout=5.0), 0)
                self.assert_given_back(t)
                self.assertEqual(t.row(TITLE_ROW) == TITLE_ROWS[0], title_shown)


if __name__ == "__main__":
    unittest.main()
