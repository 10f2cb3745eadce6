"""Output processing that the player's terminal was set to (stty olcuc,
ocrnl, -onlcr): the program draws in raw mode, and on every way out its last
bytes go out before the modes are given back, so that the terminal's
processing does not alter them (with olcuc, "ESC[?25h" would come out as
"ESC[?25H" and leave the cursor hidden)."""

import os
import signal
import termios
import unittest

from pivrak_tests.game_model import FAREWELL, PLAY_CURSOR, played_rows
from pivrak_tests.player import is_played_screen, reach_play
from pivrak_tests.program import start, wait_exit
from pivrak_tests.ptys import Pty
from pivrak_tests.waiting import wait_for

SETTINGS = [("olcuc", termios.OPOST | termios.OLCUC),
            ("ocrnl", termios.OPOST | termios.OCRNL),
            ("-onlcr", termios.OPOST)]
SHOW_CURSOR = b"\x1b[?25h"


class OutputModes(unittest.TestCase):
    def test_the_last_bytes_are_not_altered_on_any_way_out(self):
        for name, output_flags in SETTINGS:
            for way in ("a termination", "a stop, then a termination", "quit",
                        "a termination while the terminal takes nothing"):
                with self.subTest(setting=name, way=way):
                    self.leave(output_flags, way)

    def leave(self, output_flags, way):
        terminal = Pty()
        self.addCleanup(terminal.close)
        modes = terminal.modes()
        modes[1] = output_flags
        termios.tcsetattr(terminal.slave, termios.TCSANOW, modes)
        found = terminal.modes()
        process = start(terminal.slave, terminal.slave)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        play = reach_play(terminal)
        if way.endswith("takes nothing"):
            # The writer left behind writes the rest once the terminal reads
            # again, with the output processing still off, and then puts it
            # back.
            terminal.stall()
            os.kill(process.pid, signal.SIGTERM)
            self.assertEqual(wait_exit(process, 2.0), -signal.SIGTERM)
            terminal.read_until_quiet()
            wait_for(lambda: terminal.modes() == found, "the output's modes put back", 5.0)
        elif way == "quit":
            terminal.type("q")
            self.assertEqual(wait_exit(process, 5.0), 0)
        else:
            if way.startswith("a stop"):
                # Without a job-control shell the kernel drops the stop
                # itself (an orphaned group): the give-back and the taking
                # again are what is seen.
                before = len(terminal.received)
                os.kill(process.pid, signal.SIGTSTP)
                terminal.wait_until(lambda: SHOW_CURSOR.upper() in terminal.received[before:]
                                    or SHOW_CURSOR in terminal.received[before:],
                                    "the stop's give-back")
            os.kill(process.pid, signal.SIGTERM)
            self.assertEqual(wait_exit(process, 2.0), -signal.SIGTERM)
        terminal.read_until_quiet()
        self.assertNotIn(SHOW_CURSOR.upper(), terminal.received, "altered on its way out")
        if way.endswith("takes nothing"):
            self.assertTrue(is_played_screen(play, terminal.rows()), terminal.dump())
        elif way != "quit":
            self.assertEqual(terminal.rows(), played_rows(play), terminal.dump())
            self.assertEqual(terminal.cursor(), (PLAY_CURSOR, True), "the cursor")
        self.assertTrue(terminal.cursor()[1], "the cursor hidden")
        self.assertTrue(terminal.model.pen_default, "colours left set")
        self.assertEqual(terminal.modes(), found, "the modes given back")

    def test_the_end_sends_only_what_the_screen_lacks(self):
        terminal = Pty()
        self.addCleanup(terminal.close)
        process = start(terminal.slave, terminal.slave)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        reach_play(terminal)
        terminal.type("q")
        self.assertEqual(wait_exit(process, 5.0), 0)
        terminal.read_until_quiet()
        self.assertEqual(terminal.received.count(FAREWELL.encode()), 1, "the farewell again")
        tail = terminal.received[terminal.received.index(FAREWELL.encode()):]
        self.assertTrue(tail.endswith(SHOW_CURSOR), bytes(tail))


if __name__ == "__main__":
    unittest.main()
