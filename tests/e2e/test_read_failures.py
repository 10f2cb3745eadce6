"""Reads of the keys that fail: an error that lasts ends the run at once,
and an interrupted or premature read is made again."""

import os
import subprocess
import sys
import unittest
from unittest import mock

import faults
import hostile
from game_model import (BOARD_STREAM, SECONDS_ROW, TITLE_STREAM, Play, board_stream,
                        play_stream, report_stream, solving_keys)
from test_redirected import PipeRun
from tmuxdriver import TmuxSession, binary


def _in_background(pid):
    """Whether the process's group is not its terminal's foreground group."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    group, foreground = int(fields[2]), int(fields[5])
    return group != foreground


class LastingErrors(faults.GivenBackChecks):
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
        script = hostile.Script(f"trap '' TTIN TTOU\n"
                                f"exec {sys.executable} -c '{start}' {{program}}\n")
        with TmuxSession(command=script.command) as t:
            tty = hostile.pane_tty(t)
            t.wait_for_text(faults.TITLE_ROW, row=1)
            hostile.wait_for(lambda: hostile.is_raw(tty), 5.0, "raw modes")
            self.assertTrue(_in_background(t.program_pid()))
            t.send_keys("x")
            self.assertEqual(t.wait_exit(timeout=3.0), 0)
            self.assert_given_back(t)


class ReadsMadeAgain(faults.GivenBackChecks):
    """Every other read of standard input fails with EINTR or EAGAIN."""

    def setUp(self):
        self.library = hostile.preload("stdin_reads_interrupted")
        if self.library is None:
            self.skipTest("no preload libraries in this build")

    def test_a_terminal_game_plays_through(self):
        with TmuxSession(command=hostile.program_command(self.library)) as t:
            word, arrangement = faults.reach_play(t)
            faults.solve(t, word, arrangement, self)
            self.assert_given_back(t)

    def test_a_redirected_game_plays_through(self):
        options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                         "verify_asan_link_order=0"]))
        with mock.patch.dict(os.environ, {"LD_PRELOAD": self.library, "ASAN_OPTIONS": options}):
            run = PipeRun()
        self.addCleanup(run.kill)
        run.wait_output(lambda out: out == TITLE_STREAM, what="the title")
        run.write(b"x")
        match = run.wait_output(BOARD_STREAM.search, what="the board")
        play = Play(*(group.decode("latin-1") for group in BOARD_STREAM.search(match).groups()))
        head = TITLE_STREAM + board_stream(play.word, play.shown)
        run.write(b"\r")
        # A key a write, so that each refill meets a failed read first.
        keys = "".join(solving_keys(play.copy())).encode()
        for i in range(len(keys)):
            shown = len(run.output)
            run.write(keys[i:i + 1])
            run.wait_output(lambda out, shown=shown: len(out) > shown, what=f"key {i}")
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
