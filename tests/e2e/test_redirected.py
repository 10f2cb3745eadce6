"""The binary with standard input and output redirected: pipes and files, no terminal.

Each key poll reads one byte; printed text arrives with CR LF line ends, and
the output is flushed before every read that could wait, so a reader of the
pipe sees the board before the program waits for its start key.
"""

import math
import os
import select
import subprocess
import tempfile
import time
import unittest

from pivrak_tests.game_model import (FAREWELL_STREAM, SECONDS_ROW, TITLE_STREAM, Play,
                                     board_stream, play_stream, read_board_stream,
                                     report_stream, solving_keys)
from pivrak_tests.pipes import PipeRun
from pivrak_tests.program import binary

# Bytes that are keys with no effect in play. Each byte is a key of its own
# here, so the bytes of a cursor key's sequence are three keys.
NOISE = b"aZ5\r\t\x00\x03\x1a\x1b[A\x1bOP\x7f"


class RedirectedTest(unittest.TestCase):
    def run_pipes(self, **streams):
        run = PipeRun(**streams)
        self.addCleanup(run.kill)
        return run

    def board_through(self, run):
        """Passes the title with a key and reads the board; returns the model."""
        self.assertEqual(run.wait_output(lambda out: out == TITLE_STREAM, "the title"),
                         TITLE_STREAM)
        run.write(b"x")
        out = run.wait_output(read_board_stream, "the board")
        play = Play(*read_board_stream(out))
        self.assertEqual(out, TITLE_STREAM + board_stream(play.word, play.shown),
                         "the board, all of it, before the wait for the start key")
        return play

    def assertReport(self, rest, moves, seconds_at_most):
        match = SECONDS_ROW.search(rest.decode("latin-1"))
        self.assertIsNotNone(match, rest)
        seconds = int(match.group(1))
        self.assertLessEqual(seconds, seconds_at_most)
        self.assertEqual(rest, report_stream(seconds, moves))

    def test_quit_at_the_title(self):
        for key in (b"Q", b"q"):
            with self.subTest(key=key):
                run = self.run_pipes()
                run.write(key)
                status, out, errors = run.finish()
                self.assertEqual(status, 0)
                self.assertEqual(out, TITLE_STREAM + FAREWELL_STREAM)
                self.assertEqual(errors, b"")

    def test_solve_through_pipes(self):
        run = self.run_pipes()
        play = self.board_through(run)
        started = time.monotonic()
        # The start key, then noise between the counted keys.
        keys = b"\r"
        for i, key in enumerate(solving_keys(play.copy())):
            keys += NOISE[i % len(NOISE):][:2] + key.encode()
        expected, solved = play_stream(play, keys[1:])
        self.assertTrue(solved)
        run.write(keys)
        status, out, errors = run.finish()
        self.assertEqual(status, 0)
        self.assertEqual(errors, b"")
        head = len(TITLE_STREAM) + len(board_stream(play.word, play.shown))
        self.assertEqual(out[head:head + len(expected)], expected)
        self.assertReport(out[head + len(expected):], play.moves,
                          math.ceil(time.monotonic() - started) + 1)

    def test_end_of_input_in_play_ends_the_run(self):
        run = self.run_pipes()
        play = self.board_through(run)
        head = len(run.output)
        keys = b"  a" + NOISE + b" "
        expected, solved = play_stream(play, keys)
        self.assertFalse(solved)
        run.write(b"\x00" + keys)  # a NUL is a start key like any other
        run.close_input()
        closed = time.monotonic()
        status, out, errors = run.finish(timeout=5)
        self.assertLess(time.monotonic() - closed, 2.0, "ends promptly")
        self.assertEqual(status, 0)
        self.assertEqual(errors, b"")
        self.assertEqual(out[head:], expected, "the marks of the pass that met the end")

    def test_empty_input_ends_at_the_title(self):
        started = time.monotonic()
        run = self.run_pipes(stdin=subprocess.DEVNULL)
        status, out, errors = run.finish()
        self.assertLess(time.monotonic() - started, 2.0)
        self.assertEqual((status, out, errors), (0, TITLE_STREAM, b""))

    def test_closed_output_ends_quietly(self):
        with self.subTest("closed from the start"):
            read_end, write_end = os.pipe()
            os.close(read_end)
            # The input stays open and silent: only the failed write can end the run.
            run = self.run_pipes(stdout=write_end)
            os.close(write_end)
            status, _, errors = run.finish(timeout=5)
            self.assertEqual((status, errors), (0, b""))

        with self.subTest("closed during play"):
            read_end, write_end = os.pipe()
            run = self.run_pipes(stdout=write_end)
            os.close(write_end)
            run.write(b"x")
            seen = b""
            deadline = time.monotonic() + 10
            while read_board_stream(seen) is None:
                ready, _, _ = select.select([read_end], [], [],
                                              max(0, deadline - time.monotonic()))
                self.assertTrue(ready, f"timed out waiting for the board; got {seen!r}")
                data = os.read(read_end, 4096)
                self.assertTrue(data, seen)
                seen += data
            os.close(read_end)
            # The program may see the reader gone while it waits for a key and
            # end before these keys come; else its next write ends it.
            try:
                run.write(b"\r  ")
            except BrokenPipeError:
                pass
            status, _, errors = run.finish(timeout=5)
            self.assertEqual((status, errors), (0, b""))

    def test_input_and_output_files(self):
        with tempfile.TemporaryDirectory() as directory:
            keys_path = os.path.join(directory, "keys")
            out_path = os.path.join(directory, "out")
            # Title key, start key, then keys that may or may not solve the
            # word: either way the whole output follows from them.
            play_keys = b"  s" + NOISE + b"S "
            with open(keys_path, "wb") as f:
                f.write(b"7\t" + play_keys)
            started = time.monotonic()
            with open(keys_path, "rb") as keys, open(out_path, "wb") as out:
                result = subprocess.run([binary()], stdin=keys, stdout=out,
                                        stderr=subprocess.PIPE, start_new_session=True,
                                        timeout=10)
            took = time.monotonic() - started
            with open(out_path, "rb") as f:
                out = f.read()
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
        board = read_board_stream(out)
        self.assertIsNotNone(board, out)
        play = Play(*board)
        head = TITLE_STREAM + board_stream(play.word, play.shown)
        self.assertEqual(out[:len(head)], head)
        expected, solved = play_stream(play, play_keys)
        self.assertEqual(out[len(head):len(head) + len(expected)], expected)
        rest = out[len(head) + len(expected):]
        if solved:
            self.assertReport(rest, play.moves, math.ceil(took) + 1)
        else:
            self.assertEqual(rest, b"")


if __name__ == "__main__":
    unittest.main()
