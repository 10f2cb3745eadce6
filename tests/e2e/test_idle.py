"""Waiting costs nothing: a program that waits for a key sleeps until one
comes. Pauses last as long as they say, signals or not; a lone Esc still
becomes a key of its own."""

import os
import signal
import time
import unittest

import faults
import hostile
from faults import Session

ATTRACT_PAUSES_SECONDS = 10 * 0.4


class WakeUps(unittest.TestCase):
    def test_no_wake_ups_while_waiting_for_a_key(self):
        def at_title_waiting_on_a_pipe(t):
            t.wait_for_text(faults.TITLE_ROW, row=1)

        cases = [("prompt", faults.reach_prompt, False), ("play", faults.reach_play, False),
                 ("piped input", at_title_waiting_on_a_pipe, True)]
        for name, reach, piped in cases:
            with self.subTest(name), Session(piped=piped) as t:
                reach(t)
                pid = t.program_pid()
                before = hostile.voluntary_switches(pid)
                time.sleep(1.0)  # the time measured over, not a wait for a state
                woken = hostile.voluntary_switches(pid) - before
                self.assertLessEqual(woken, 1, f"{woken} wake-ups in a second")


class Pauses(unittest.TestCase):
    def test_signals_during_the_attract_loop_do_not_cut_its_pauses_short(self):
        with Session() as t:
            t.wait_for_text(faults.TITLE_ROW, row=1)
            start = time.monotonic()
            pid = t.program_pid()
            # Resizes that change nothing, every few milliseconds, until the
            # ten pauses are over and the board stands.
            while not faults.at_prompt(t):
                for _ in range(10):
                    os.kill(pid, signal.SIGWINCH)
                    time.sleep(0.002)
                self.assertLess(time.monotonic() - start, 15, "no board")
            self.assertGreater(time.monotonic() - start, ATTRACT_PAUSES_SECONDS - 0.2)
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)


class LoneEscape(unittest.TestCase):
    def test_a_lone_esc_expires_into_a_key_and_the_next_key_stands_alone(self):
        with Session() as t:
            t.wait_for_text(faults.TITLE_ROW, row=1)
            # Esc as the "any key" at the title: it counts once the rest of a
            # sequence has not come in time.
            t.send_keys("Escape")
            t.wait_until(lambda: faults.at_prompt(t), what="Esc to start the game")
            # The next key is Q itself, not Alt+Q.
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.row(12), "QUITER!!!", t.screen_dump())


if __name__ == "__main__":
    unittest.main()
