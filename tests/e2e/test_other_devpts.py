"""The screen on the player's terminal only. Where the program runs in a
mount namespace with a devpts instance of its own (as containers and
sandboxes mount one) while its terminal comes from outside, the terminal's
name ("/dev/pts/N") opens another terminal there, of the same device
number: the program writes through the very file it was given (opened
anew through /proc/self/fd), or, where that cannot be had, through a name
proved to open that file, and otherwise through standard output itself."""

import unittest

from pivrak_tests.devpts import OtherDevpts
from pivrak_tests.game_model import FAREWELL
from pivrak_tests.player import reach_play
from pivrak_tests.program import preloaded
from pivrak_tests.ptys import Pty

# How the program gets at its terminal: /proc/self/fd, or its name alone.
WAYS = [("/proc/self/fd", None), ("the name", "name_by_device_number")]


class AnotherInstance(unittest.TestCase):
    def test_the_screen_goes_to_the_players_terminal_and_nothing_to_the_other(self):
        for way, preload in WAYS:
            with self.subTest(way):
                player = Pty()
                self.addCleanup(player.close)
                other = OtherDevpts(self, player, preloaded(self, preload))
                reach_play(player)
                player.type("q")
                player.wait_until(lambda: any(FAREWELL in row for row in player.rows()),
                                  "the farewell")
                status, other_bytes = other.result()
                self.assertEqual(status, 0)
                self.assertEqual(other_bytes, 0, "bytes written to the other terminal")


if __name__ == "__main__":
    unittest.main()
