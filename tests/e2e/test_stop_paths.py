"""The two ways a stop is taken. On Linux the system holds a stop as a
pending SIGTSTP, which the program blocks and unblocks; on other systems a
handler records it and the program stops itself. The second runs here too,
with signalfd made to fail. Each run is a job that keeps the terminal, so
that a stop really stops it."""

import signal
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import played_rows
from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import preloaded, program_command
from pivrak_tests.tmux import KEPT_TERMINAL_JOB, TmuxSession, is_raw


def bit(number):
    return 1 << (number - 1)


def job(library=None):
    return TmuxSession(command=program_command(library), job=KEPT_TERMINAL_JOB)


class PendingStop(unittest.TestCase):
    def test_in_play_a_stop_waits_blocked_with_no_handler(self):
        with job() as t:
            reach_play(t)
            blocked, caught = proc.signal_masks(t.program_pid())
            self.assertTrue(blocked & bit(signal.SIGTSTP), "SIGTSTP not blocked")
            self.assertFalse(caught & bit(signal.SIGTSTP), "SIGTSTP caught")
            self.assertTrue(caught & bit(signal.SIGCONT), "SIGCONT not caught")


class HandlerStop(GameTest):
    def setUp(self):
        self.library = preloaded(self, "signalfd_fails")

    def test_stop_gives_back_and_continue_takes_again_and_repaints(self):
        with job(self.library) as t:
            play = reach_play(t)
            blocked, caught = proc.signal_masks(t.program_pid())
            self.assertEqual((blocked & bit(signal.SIGTSTP), caught & bit(signal.SIGTSTP)),
                             (0, bit(signal.SIGTSTP)), "the handler takes the stop")
            for _ in range(2):  # the second stop works as the first
                self.assert_stop_and_continue(t, played_rows(play))
            self.solve(t, play)
            self.assert_given_back(t)

    def test_a_resize_neither_stops_nor_gives_the_terminal_back(self):
        # Both ways: a resize wakes the same waits as a stop.
        for path, library in (("pending stop", None), ("handler", self.library)):
            with self.subTest(path), job(library) as t:
                play = reach_play(t)
                expected = played_rows(play)
                t.record_output()
                for width, height in ((40, 10), (80, 25)):
                    t.resize(width, height)
                    t.wait_until(lambda: t.shows(expected), f"the repaint at {width} x {height}")
                self.assertEqual(t.stop_count(), 0)
                self.assertTrue(is_raw(t.pane_tty()), "modes given back")
                sent = t.raw_output()
                self.assertIn(b"\x1b[2J", sent, "the repaints were not recorded")
                self.assertNotIn(b"\x1b[?25h", sent, "the cursor was shown")
                self.solve(t, play)
                self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
