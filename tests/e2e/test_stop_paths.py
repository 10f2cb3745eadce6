"""The two ways a stop is taken. On Linux the system holds a stop as a
pending SIGTSTP, which the program blocks and unblocks; on other systems a
handler records it and the program stops itself. The second runs here too,
with signalfd made to fail. Each run is a job that keeps the terminal, so
that a stop really stops it. Either way a stop is acted on while a write
waits for output that nobody reads."""

import os
import signal
import threading
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import FAREWELL_STREAM, played_rows
from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import Script, preloaded, program_command, start, wait_exit
from pivrak_tests.ptys import MODES, Pty
from pivrak_tests.tmux import KEPT_TERMINAL_JOB, SHELL_JOB, TmuxSession, is_raw
from pivrak_tests.waiting import wait_for, wait_steady

PIPE_CAPACITY = 65536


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


class StopWhileAWriteWaits(GameTest):
    def test_a_stop_while_the_output_pipe_is_full(self):
        # Keys from the terminal, standard output a FIFO that the test reads
        # only after the stop; a shell's job, so that the stop stops it.
        for path, name in (("pending stop", None), ("handler", "signalfd_fails")):
            with self.subTest(path):
                script = Script("exec {program} > {dir}/out\n", preloaded(self, name))
                os.mkfifo(script.file("out"))
                reader = os.open(script.file("out"), os.O_RDONLY | os.O_NONBLOCK)
                self.addCleanup(os.close, reader)
                with TmuxSession(command=script.command, job=SHELL_JOB) as t:
                    self.assert_stop_acted_on(t, reader)

    def assert_stop_acted_on(self, t, reader):
        pid, tty = t.program_pid(), t.pane_tty()
        wait_for(lambda: is_raw(tty), "raw modes", 5.0)
        # Through the title and the prompt, then a step per key, each
        # printing its marks, until the pipe is full and a write waits.
        t.send_bytes(b"xx" + b" " * 3000)
        wait_steady(lambda: proc.bytes_waiting(reader), "a full pipe", 10.0, seconds=0.1,
                    accept=lambda waiting: waiting > PIPE_CAPACITY - 8192)
        os.kill(pid, signal.SIGTSTP)
        wait_for(lambda: t.stop_count() == 1, "the stop", 5.0,
                 shown=lambda: f"state {proc.state(pid)}")
        self.assertEqual(t.terminal_modes(), t.modes_before(), "modes while stopped")
        t.resume()
        wait_for(lambda: is_raw(tty), "the terminal taken again", 5.0)
        # The write goes on once the pipe is read; the keys still come.
        os.set_blocking(reader, True)
        got = bytearray()
        drained = threading.Thread(target=read_all, args=(reader, got), daemon=True)
        drained.start()
        t.send_keys("q")
        self.assertEqual(t.wait_exit(), 0)
        drained.join(5)
        self.assertTrue(got.endswith(FAREWELL_STREAM), bytes(got[-200:]))
        self.assert_given_back(t)

    def test_a_stop_while_the_terminal_takes_nothing(self):
        # The modes go back at once; the give-back's bytes wait for the
        # terminal. Started with no job control, the stop itself is dropped
        # then, and the run goes on.
        for mode, name in MODES:
            with self.subTest(mode):
                terminal = Pty()
                self.addCleanup(terminal.close)
                found = terminal.modes()
                process = start(terminal.slave, terminal.slave, preloaded(self, name))
                self.addCleanup(lambda p=process: p.poll() is None and p.kill())
                reach_play(terminal)
                terminal.stall()
                os.kill(process.pid, signal.SIGTSTP)
                wait_for(lambda: terminal.modes() == found, "the modes given back", 5.0)
                terminal.read_until_quiet()
                self.assertNotEqual(terminal.modes(), found, "not taken again")
                terminal.type(b"q")
                self.assertEqual(wait_exit(process, 5.0), 0)
                self.assertEqual(terminal.modes(), found)


def read_all(fd, into):
    """Reads a blocking descriptor into `into` until its end."""
    while data := os.read(fd, 65536):
        into += data


if __name__ == "__main__":
    unittest.main()
