"""What other systems do to the program, shown here: a poll() that answers
POLLNVAL for terminals, as macOS's does for every device."""

import unittest

import faults
import hostile
from tmuxdriver import TmuxSession


class PollAnswersInvalid(faults.GivenBackChecks):
    def test_a_whole_game_plays_to_the_report(self):
        library = hostile.preload("poll_nval")
        if library is None:
            self.skipTest("no preload libraries in this build")
        with TmuxSession(command=hostile.program_command(library)) as t:
            word, arrangement = faults.reach_play(t)
            faults.solve(t, word, arrangement, self)
            self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
