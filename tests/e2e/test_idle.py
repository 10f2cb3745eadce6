"""Waiting costs nothing: a program that waits for a key sleeps until one
comes. Pauses last as long as they say, signals or not; a lone Esc still
becomes a key of its own."""

import os
import signal
import time
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import ATTRACT_SECONDS, FAREWELL, PROMPT_FAREWELL_ROW
from pivrak_tests.player import at_prompt, reach_play, reach_prompt, reach_title
from pivrak_tests.tmux import TmuxSession


class WakeUps(unittest.TestCase):
    def test_no_wake_ups_while_waiting_for_a_key(self):
        cases = [("prompt", reach_prompt, False), ("play", reach_play, False),
                 ("piped input", reach_title, True)]
        for name, reach, piped in cases:
            with self.subTest(name), TmuxSession(piped=piped) as t:
                reach(t)
                pid = t.program_pid()
                before = proc.voluntary_switches(pid)
                time.sleep(1.0)  # the time measured over, not a wait for a state
                woken = proc.voluntary_switches(pid) - before
                self.assertLessEqual(woken, 1, f"{woken} wake-ups in a second")


class Pauses(unittest.TestCase):
    def test_signals_during_the_attract_loop_do_not_cut_its_pauses_short(self):
        with TmuxSession() as t:
            reach_title(t)
            start = time.monotonic()
            pid = t.program_pid()
            # Resizes that change nothing, every few milliseconds, until the
            # ten pauses are over and the board stands.
            while not at_prompt(t.rows()):
                for _ in range(10):
                    os.kill(pid, signal.SIGWINCH)
                    time.sleep(0.002)
                self.assertLess(time.monotonic() - start, 15, "no board")
            self.assertGreater(time.monotonic() - start, ATTRACT_SECONDS - 0.2)
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)


class LoneEscape(unittest.TestCase):
    def test_a_lone_esc_expires_into_a_key_and_the_next_key_stands_alone(self):
        with TmuxSession() as t:
            reach_title(t)
            # Esc as the "any key" at the title: it counts once the rest of a
            # sequence has not come in time.
            t.send_keys("Escape")
            t.wait_rows(at_prompt, "Esc to start the game")
            # The next key is Q itself, not Alt+Q.
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.row(PROMPT_FAREWELL_ROW), FAREWELL, t.screen_dump())


if __name__ == "__main__":
    unittest.main()
