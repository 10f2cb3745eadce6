"""The clock the game times a solve by is the system's own: every other
test that reads a solve's seconds lets them be anything from zero."""

import math
import time
import unittest

from pivrak_tests.game_model import SECONDS_ROW, TITLE_STREAM, solving_keys
from pivrak_tests.pipes import PipeRun

PLAYED_SECONDS = 3


class RealClock(unittest.TestCase):
    def test_a_solve_after_three_seconds_of_play_takes_them(self):
        run = PipeRun()
        self.addCleanup(run.kill)
        run.wait_output(lambda out: out == TITLE_STREAM, "the title")
        run.write(b"x")
        play = run.wait_board()
        run.write(b"\r")
        started = time.monotonic()
        time.sleep(PLAYED_SECONDS)  # the time measured, not a wait for a state
        run.write("".join(solving_keys(play)).encode())
        status, out, _ = run.finish()
        took = time.monotonic() - started
        self.assertEqual(status, 0)
        seconds = SECONDS_ROW.search(out.decode("latin-1"))
        self.assertIsNotNone(seconds, out)
        # Whole seconds of the time of day: a boundary may fall either side.
        self.assertGreaterEqual(int(seconds.group(1)), PLAYED_SECONDS - 1)
        self.assertLessEqual(int(seconds.group(1)), math.ceil(took) + 1)


if __name__ == "__main__":
    unittest.main()
