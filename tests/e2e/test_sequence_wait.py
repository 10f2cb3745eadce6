"""The wait for the rest of a key sequence: signals that come meanwhile are
acted on and cost nothing, and the sequence still runs out."""

import os
import signal
import time
import unittest

import faults
from faults import Session
from test_ways_out import bytes_in_pipe
from tmuxdriver import binary


def pipes_of(pid):
    folder = f"/proc/{pid}/fd"
    return [int(name) for name in os.listdir(folder)
            if os.readlink(os.path.join(folder, name)).startswith("pipe:")]


def end_if_left(pid):
    """A run that spins ignores the hang-up: it must not outlive a failure."""
    try:
        if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(binary()):
            os.kill(pid, signal.SIGKILL)
    except (FileNotFoundError, ProcessLookupError):
        pass


class SignalsWhileASequenceIsCut(faults.GivenBackChecks):
    def test_resizes_during_esc_bracket_are_served_and_the_game_plays_on(self):
        with Session() as t:
            word, arrangement = faults.reach_play(t)
            pid = t.program_pid()
            self.addCleanup(end_if_left, pid)
            # ESC [ waits 25 ms for the rest; resizes that change nothing
            # come every millisecond from before it arrives until well after.
            os.kill(pid, signal.SIGWINCH)
            t.key_bytes(b"\x1b[")
            until = time.monotonic() + 0.1
            while time.monotonic() < until:
                os.kill(pid, signal.SIGWINCH)
                time.sleep(0.001)
            share = faults.cpu_share(pid, seconds=1.0)
            self.assertLess(share, 0.10, f"{share:.0%} of a core after the resizes")
            waiting = {fd: bytes_in_pipe(pid, fd) for fd in pipes_of(pid)}
            self.assertEqual(waiting, dict.fromkeys(waiting, 0), "the wake-up pipe not emptied")
            # The cut sequence was no key and no move.
            self.assertTrue(faults.in_play(t, arrangement), t.screen_dump())
            faults.solve(t, word, arrangement, self)
            self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
