"""Memory that runs out for good at any one moment of a whole game: every
allocation from the Nth onward fails, the report's own needs included, for
each N across a game played at a terminal. Every run ends with status 0 and
the terminal given back, in the run-time error's whole report (its text and
frames need no memory), or with the results of a game that needed no more."""

import os
import re
import subprocess
import tempfile
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import Play, played_rows, read_board, solving_keys
from pivrak_tests.player import at_prompt, results_up, title_up
from pivrak_tests.program import preloaded, sanitized, start
from pivrak_tests.ptys import Pty
from pivrak_tests.waiting import wait_for

REPORT = re.compile(r"(Out of memory|Out of string space) in module PIVRAK   at address "
                    r"[0-9A-F]{4}:[0-9A-F]{4}")
HIT_ANY_KEY = "Hit any key to return to system"


class AllocationsFailFromTheNth(unittest.TestCase):
    def setUp(self):
        if sanitized():
            self.skipTest("the sanitizers' own allocator")
        self.library = preloaded(self, "allocations_fail_from")

    def run_game(self, env):
        """A whole game played at a terminal by whatever it shows: a key at
        the title and the prompt, the solving keys in play, a key for the
        report once it waits for one. Its status, standard error, last
        screen, and whether the terminal's modes came back."""
        terminal = Pty()
        self.addCleanup(terminal.close)
        found = terminal.modes()
        process = start(terminal.slave, terminal.slave, self.library, env,
                        stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        done, board = set(), []

        def once(name, keys):
            if name not in done:
                done.add(name)
                terminal.type(keys)

        def act():
            terminal.read(0.01)
            rows = terminal.rows()
            if any(HIT_ANY_KEY in row for row in rows):
                if proc.waits_without_deadline(process.pid):  # past the discard
                    once("report", "k")
            elif title_up(rows):
                once("title", "x")
            elif at_prompt(rows):
                board[:] = [Play(*read_board(rows))]
                once("prompt", "x")
            elif board and terminal.shows(played_rows(board[0])):
                once("play", "".join(solving_keys(board[0], "S")))

        wait_for(lambda: process.poll() is not None, "the run to end", 20.0,
                 shown=terminal.dump, step=act)
        terminal.read_until_quiet(quiet=0.05)
        errors = process.stderr.read()
        process.stderr.close()
        return process.returncode, errors, terminal.rows(), terminal.modes() == found, \
            terminal.model.cursor_visible

    def test_every_allocation_of_a_whole_game_failing_in_turn(self):
        counted = os.path.join(tempfile.mkdtemp(prefix="pivrak-allocations-"), "count")
        self.run_game({"PIVRAK_ALLOCATION_COUNT": counted})
        with open(counted) as f:
            whole_game = int(f.read())
        # The words differ from game to game, and so do their allocations:
        # one past the counted game's last may still fail.
        for first in range(1, whole_game + 2):
            with self.subTest(failing_from=first):
                code, errors, rows, given_back, cursor_shown = self.run_game(
                    {"PIVRAK_FAIL_ALLOCATION_FROM": str(first)})
                screen = "\n".join(rows)
                self.assertEqual((code, errors), (0, b""), screen)
                self.assertTrue(given_back, "terminal modes")
                self.assertTrue(cursor_shown, "cursor hidden")
                # The whole report, or a game that needed no more.
                self.assertTrue(REPORT.search(screen) or results_up(rows), screen)


if __name__ == "__main__":
    unittest.main()
