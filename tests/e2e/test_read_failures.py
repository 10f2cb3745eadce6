"""Reads of the keys that fail: an error that lasts ends the run at once,
and an interrupted or premature read is made again."""

import errno
import fcntl
import os
import signal
import subprocess
import sys
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import (SECONDS_ROW, TITLE_STREAM, board_stream, play_stream,
                                     report_stream, solving_keys)
from pivrak_tests.pipes import PipeRun
from pivrak_tests.player import GameTest, reach_play, reach_title
from pivrak_tests.program import Script, binary, preloaded, program_command, start, wait_exit
from pivrak_tests.ptys import Pty
from pivrak_tests.tmux import TmuxSession, is_raw
from pivrak_tests.waiting import wait_for


class LastingErrors(GameTest):
    def test_a_directory_as_input_ends_the_run_at_once(self):
        # Every read fails with EISDIR, and the wait says each time that one
        # would not block: read again, it would spin for ever.
        directory = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
        try:
            result = subprocess.run([binary()], stdin=directory, capture_output=True,
                                    start_new_session=True, timeout=5)
        finally:
            os.close(directory)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, TITLE_STREAM, b""))

    def test_a_terminal_that_answers_eio_ends_the_run(self):
        # A background process group that ignores SIGTTIN (and SIGTTOU, to
        # take the modes at all) reads EIO from its terminal.
        start = ("import os, sys; os.setpgid(0, 0); "
                 "os.execvp(sys.argv[1], sys.argv[1:])")
        script = Script(f"trap '' TTIN TTOU\n"
                        f"exec {sys.executable} -c '{start}' {{program}}\n")
        with TmuxSession(command=script.command) as t:
            tty = t.pane_tty()
            reach_title(t)
            wait_for(lambda: is_raw(tty), "raw modes", 5.0)
            self.assertTrue(proc.in_background(t.program_pid()))
            t.send_keys("x")
            self.assertEqual(t.wait_exit(timeout=3.0), 0)
            self.assert_given_back(t)

    def test_a_terminal_that_gives_end_of_file_after_a_signal_ends_the_run(self):
        # A terminal hung up for good reads as its end. The signal before
        # leaves errno EAGAIN (from emptying the wake-up pipe), which a read
        # that gives 0 does not change.
        terminal = Pty()
        self.addCleanup(terminal.close)
        process = start(terminal.slave, terminal.slave)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        reach_play(terminal)
        pid = process.pid
        wait_for(lambda: proc.waits_without_deadline(pid), "the wait for a key")
        switches = proc.voluntary_switches(pid)
        os.kill(pid, signal.SIGWINCH)
        wait_for(lambda: proc.voluntary_switches(pid) > switches
                 and proc.waits_without_deadline(pid), "the signal to be acted on")
        try:
            fcntl.ioctl(terminal.slave, TIOCVHANGUP)
        except OSError as error:
            if error.errno == errno.EPERM:
                self.skipTest("hanging up a terminal needs CAP_SYS_ADMIN")
            raise
        self.assertEqual(wait_exit(process, 2.0), 0)


# Linux's ioctl that hangs a terminal up for every process that has it open.
TIOCVHANGUP = 0x5437


class ReadsMadeAgain(GameTest):
    """Every other read of standard input fails with EINTR or EAGAIN."""

    def setUp(self):
        self.library = preloaded(self, "stdin_reads_interrupted")

    def test_a_terminal_game_plays_through(self):
        with TmuxSession(command=program_command(self.library)) as t:
            play = reach_play(t)
            self.solve(t, play)
            self.assert_given_back(t)

    def test_a_redirected_game_plays_through(self):
        run = PipeRun(library=self.library)
        self.addCleanup(run.kill)
        run.wait_output(lambda out: out == TITLE_STREAM, "the title")
        run.write(b"x")
        play = run.wait_board()
        head = TITLE_STREAM + board_stream(play.word, play.shown)
        run.write(b"\r")
        # A key a write, so that each refill meets a failed read first.
        keys = "".join(solving_keys(play.copy())).encode()
        for i in range(len(keys)):
            shown = len(run.output)
            run.write(keys[i:i + 1])
            run.wait_output(lambda out, shown=shown: len(out) > shown, f"key {i}")
        status, out, errors = run.finish()
        self.assertEqual((status, errors), (0, b""))
        expected, solved = play_stream(play.copy(), keys)
        self.assertTrue(solved)
        self.assertEqual(out[:len(head) + len(expected)], head + expected)
        rest = out[len(head) + len(expected):]
        seconds = SECONDS_ROW.search(rest.decode("latin-1"))
        self.assertIsNotNone(seconds, rest)
        self.assertEqual(rest, report_stream(int(seconds.group(1)), len(keys)))


if __name__ == "__main__":
    unittest.main()
