"""Keys from one terminal, the screen on another or on a pipe: when the
output's side goes away with no signal to say so (not the program's
controlling terminal; a reader that ends), the wait for a key notices, and the
keys' terminal is given back at once. Keys typed at the screen's terminal are
not the game's: they stay for whoever reads there, and do not keep the wait
awake."""

import os
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import PROMPT, played_rows
from pivrak_tests.player import reach_play
from pivrak_tests.program import start, wait_exit
from pivrak_tests.ptys import Pty
from pivrak_tests.waiting import wait_for


class TwoTerminals(unittest.TestCase):
    def setUp(self):
        self.keys, self.screen = Pty(), Pty()
        for terminal in (self.keys, self.screen):
            self.addCleanup(terminal.close)
        self.found = self.keys.modes()

    def start(self, stdout):
        process = start(self.keys.slave, stdout)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def assert_ended_and_given_back(self, process):
        self.assertEqual(wait_exit(process, 2.0), 0)
        self.assertEqual(self.keys.modes(), self.found, "the keys' terminal")

    def test_the_screens_terminal_hangs_up(self):
        process = self.start(self.screen.slave)
        reach_play(self.screen, keys=self.keys)
        self.screen.hang_up()
        self.assert_ended_and_given_back(process)

    def test_the_pipe_that_shows_the_output_loses_its_reader(self):
        reader, writer = os.pipe()
        process = self.start(writer)
        os.close(writer)
        self.keys.type(b"x")
        got = b""
        while PROMPT.encode() not in got:
            got += os.read(reader, 4096)
        # The run waits at the start prompt now, all its output read.
        os.close(reader)
        self.assert_ended_and_given_back(process)

    def test_keys_typed_at_the_screens_terminal_are_left_for_it(self):
        process = self.start(self.screen.slave)
        play = reach_play(self.screen, keys=self.keys)
        typed = b"typed where the screen is\n"
        self.screen.type(typed)
        share = proc.cpu_share(process.pid, seconds=1.0)
        self.assertLess(share, 0.10, f"{share:.0%} of a core while waiting")
        self.assertEqual(proc.bytes_waiting(self.screen.slave), len(typed), "left in the queue")
        # Whoever reads there takes it; the game still plays from its keys,
        # and sees the screen's terminal hang up after that.
        self.assertEqual(os.read(self.screen.slave, 4096), typed)
        self.keys.type(b" ")
        play.press(" ")
        self.screen.wait_until(lambda: self.screen.shows(played_rows(play)), "a step")
        self.screen.hang_up()
        self.assert_ended_and_given_back(process)

    def test_a_hang_up_after_text_was_typed_there_and_left_unread(self):
        process = self.start(self.screen.slave)
        reach_play(self.screen, keys=self.keys)
        pid = process.pid
        wait_for(lambda: proc.waits_without_deadline(pid), "the wait for a key")
        switches = proc.voluntary_switches(pid)
        typed = b"typed where the screen is"
        self.screen.type(typed)
        # The watch has looked at what came there and waits again.
        wait_for(lambda: proc.voluntary_switches(pid) > switches
                 and proc.waits_without_deadline(pid), "the watch to rest")
        self.assertEqual(proc.bytes_waiting(self.screen.slave), len(typed), "left in the queue")
        self.screen.hang_up()  # and no key follows
        self.assert_ended_and_given_back(process)


if __name__ == "__main__":
    unittest.main()
