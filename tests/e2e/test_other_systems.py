"""What other systems do to the program, shown here: a poll() that answers
POLLNVAL for terminals, as macOS's does for every device."""

import unittest

from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import preloaded, program_command
from pivrak_tests.tmux import TmuxSession


class PollAnswersInvalid(GameTest):
    def test_a_whole_game_plays_to_the_report(self):
        library = preloaded(self, "poll_nval")
        with TmuxSession(command=program_command(library)) as t:
            play = reach_play(t)
            self.solve(t, play)
            self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
