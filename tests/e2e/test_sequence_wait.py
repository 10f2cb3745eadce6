"""The wait for the rest of a key sequence: signals that come meanwhile are
acted on and cost nothing, and the sequence still runs out."""

import os
import signal
import time
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import played_rows
from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import binary
from pivrak_tests.tmux import TmuxSession


def end_if_left(pid):
    """A run that spins ignores the hang-up: it must not outlive a failure."""
    if proc.executable(pid) == os.path.realpath(binary()):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class SignalsWhileASequenceIsCut(GameTest):
    def test_resizes_during_esc_bracket_are_served_and_the_game_plays_on(self):
        with TmuxSession() as t:
            play = reach_play(t)
            pid = t.program_pid()
            self.addCleanup(end_if_left, pid)
            # ESC [ waits 25 ms for the rest; resizes that change nothing
            # come every millisecond from before it arrives until well after.
            os.kill(pid, signal.SIGWINCH)
            t.send_bytes(b"\x1b[")
            until = time.monotonic() + 0.1
            while time.monotonic() < until:
                os.kill(pid, signal.SIGWINCH)
                time.sleep(0.001)
            share = proc.cpu_share(pid, seconds=1.0)
            self.assertLess(share, 0.10, f"{share:.0%} of a core after the resizes")
            waiting = {fd: proc.bytes_in_pipe(pid, fd) for fd in proc.pipes(pid)}
            self.assertEqual(waiting, dict.fromkeys(waiting, 0), "the wake-up pipe not emptied")
            # The cut sequence was no key and no move.
            self.assertTrue(t.shows(played_rows(play)), t.screen_dump())
            self.solve(t, play)
            self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
