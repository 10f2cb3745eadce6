"""With the wake-up pipe and without it (no descriptors left for it) a
signal never waits for a key: one that lands between the program's last
look at its signals and the wait for a key ends that wait at once. A preload
widens the gap: the wait begins half a second late."""

import os
import shutil
import signal
import tempfile
import unittest

from pivrak_tests.player import reach_play
from pivrak_tests.program import preloaded, sanitized, start, wait_exit
from pivrak_tests.ptys import Pty
from pivrak_tests.waiting import wait_for


class NoWakePipe(unittest.TestCase):
    def test_a_termination_just_before_the_wait_for_a_key(self):
        for pipes in ("none", "open"):
            with self.subTest(pipes=pipes):
                if pipes == "none" and sanitized():
                    # Their runtime opens pipes of its own, to tell what
                    # memory it may read.
                    continue
                self.assert_ends_at_once({"PIVRAK_PIPES_OPEN": "1" if pipes == "open" else "0"})

    def assert_ends_at_once(self, env):
        library = preloaded(self, "no_wake_pipe")
        directory = tempfile.mkdtemp(prefix="pivrak-wake-")
        self.addCleanup(shutil.rmtree, directory, True)
        mark = os.path.join(directory, "waits")
        terminal = Pty()
        self.addCleanup(terminal.close)
        process = start(terminal.slave, terminal.slave, library,
                        dict(env, PIVRAK_LATE_WAIT_MARK=mark))
        self.addCleanup(lambda: process.poll() is None and process.kill())
        reach_play(terminal)
        if os.path.exists(mark):
            os.remove(mark)
        terminal.type(b" ")  # a step, then a wait for the next key
        wait_for(lambda: os.path.exists(mark), "the wait for a key", 5.0)
        os.kill(process.pid, signal.SIGTERM)
        self.assertEqual(wait_exit(process, 2.0), -signal.SIGTERM)
        terminal.read_until_quiet()
        self.assertTrue(terminal.model.cursor_visible, "cursor hidden")


if __name__ == "__main__":
    unittest.main()
