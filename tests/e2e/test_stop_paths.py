"""The two ways a stop is taken. On Linux the system holds a stop as a
pending SIGTSTP, which the program blocks and unblocks; on other systems a
handler records it and the program stops itself. The second runs here too,
with signalfd made to fail. Each run is a job that keeps the terminal, so
that a stop really stops it."""

import os
import signal
import unittest

import faults
import game_model
import hostile
from player import wait_rows
from tmuxdriver import TmuxSession


def bit(number):
    return 1 << (number - 1)


def signal_masks(pid):
    """(blocked, caught) as /proc/PID/status gives them, each a bit set."""
    masks = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("SigBlk", "SigCgt"):
                masks[name] = int(value, 16)
    return masks["SigBlk"], masks["SigCgt"]


class Job:
    """The program as a job of a shell that leaves it the terminal."""

    def __init__(self, test, library=None, starter=""):
        """starter: words that come before the program's and exec it."""
        self.state = hostile.Script("")  # a directory for the job's records
        program = " ".join(filter(None, ["exec", starter, hostile.program_command(library)]))
        self.tmux = TmuxSession(command=hostile.quiet_job_command(self.state.dir, program))
        test.addCleanup(self.tmux.close)
        self.tty = hostile.pane_tty(self.tmux)

    def pid(self):
        return int(self.state.read("job"))

    def stops(self):
        path = self.state.file("stops")
        return int(self.state.read("stops")) if os.path.exists(path) else 0

    def scribble(self):
        """Junk on every row, behind the program's back."""
        fd = os.open(self.tty, os.O_WRONLY | os.O_NOCTTY)
        try:
            os.write(fd, b"\x1b[0m\x1b[2J" + b"".join(b"\x1b[%d;1H%s" % (row, b"#" * 80)
                                                   for row in range(1, 26)))
        finally:
            os.close(fd)
        self.tmux.wait_until(lambda: self.tmux.row(1).startswith("####"), 5.0, "the junk")

    def stop_and_continue(self, test, expected):
        """A stop that gives the terminal back, then a continue that takes it
        again and repaints the screen that `expected` holds."""
        t, pid, stops = self.tmux, self.pid(), self.stops() + 1
        os.kill(pid, signal.SIGTSTP)
        hostile.wait_for(lambda: self.stops() == stops, 5.0, f"stop {stops}")
        test.assertEqual(faults.process_state(pid), "T")
        test.assertEqual(hostile.modes(self.tty), t.modes_before(), "modes while stopped")
        test.assertTrue(t.cursor()[2], "cursor hidden while stopped")
        self.scribble()
        os.kill(pid, signal.SIGCONT)
        wait_rows(t, lambda rows: rows == expected, what="the repaint after continuing")
        t.wait_until(lambda: not t.cursor()[2], what="the cursor hidden again")

    def record_output(self):
        path = self.state.file("raw")
        self.tmux._tmux("pipe-pane", "-t", "0", "-o", f"cat >> '{path}'")
        return path


class PendingStop(unittest.TestCase):
    def test_in_play_a_stop_waits_blocked_with_no_handler(self):
        job = Job(self)
        faults.reach_play(job.tmux)
        blocked, caught = signal_masks(job.pid())
        self.assertTrue(blocked & bit(signal.SIGTSTP), "SIGTSTP not blocked")
        self.assertFalse(caught & bit(signal.SIGTSTP), "SIGTSTP caught")
        self.assertTrue(caught & bit(signal.SIGCONT), "SIGCONT not caught")


class HandlerStop(faults.GivenBackChecks):
    def setUp(self):
        self.library = hostile.preload("signalfd_fails")
        if self.library is None:
            self.skipTest("no preload libraries in this build")

    def test_stop_gives_back_and_continue_takes_again_and_repaints(self):
        job = Job(self, self.library)
        t = job.tmux
        word, arrangement = faults.reach_play(t)
        pid = job.pid()
        blocked, caught = signal_masks(pid)
        self.assertEqual((blocked & bit(signal.SIGTSTP), caught & bit(signal.SIGTSTP)),
                         (0, bit(signal.SIGTSTP)), "the handler takes the stop")
        expected = game_model.played_rows(game_model.Play(word, arrangement))
        for _ in range(2):  # the second stop works as the first
            job.stop_and_continue(self, expected)
        faults.solve(t, word, arrangement, self)
        self.assert_given_back(t)

    def test_a_resize_neither_stops_nor_gives_the_terminal_back(self):
        # Both ways: a resize wakes the same waits as a stop.
        for path, library in (("pending stop", None), ("handler", self.library)):
            with self.subTest(path):
                job = Job(self, library)
                t = job.tmux
                word, arrangement = faults.reach_play(t)
                expected = game_model.played_rows(game_model.Play(word, arrangement))
                raw = job.record_output()
                for width, height in ((40, 10), (80, 25)):
                    t.resize(width, height)
                    wait_rows(t, lambda rows: rows[:height] ==
                              game_model.clipped(expected, width, height),
                              what=f"the repaint at {width} x {height}")
                self.assertEqual(job.stops(), 0)
                self.assertTrue(hostile.is_raw(job.tty), "modes given back")
                with open(raw, "rb") as f:
                    sent = f.read()
                self.assertIn(b"\x1b[2J", sent, "the repaints were not recorded")
                self.assertNotIn(b"\x1b[?25h", sent, "the cursor was shown")
                faults.solve(t, word, arrangement, self)
                self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
