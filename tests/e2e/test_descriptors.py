"""The descriptors the program starts with: its own must not take the number
of a closed standard stream, and with a thousand already open, where
select() cannot watch the ones it would get, it does without them."""

import sys
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import TITLE_ROW, played_rows
from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import Script, program_command
from pivrak_tests.tmux import KEPT_TERMINAL_JOB, TmuxSession

# Opens descriptors 3 to 1023, with a limit that leaves more above them,
# then becomes the program.
OPEN_A_THOUSAND = """
import os, resource, sys
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
room = 2048 if hard == resource.RLIM_INFINITY else min(2048, hard)
resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, room), hard))
fd = 0
while fd < 1023:
    fd = os.open("/dev/null", os.O_RDONLY)
    os.set_inheritable(fd, True)
os.execvp(sys.argv[1], sys.argv[1:])
"""


class ClosedOutputs(GameTest):
    def test_both_output_streams_closed_end_the_run_at_once(self):
        with TmuxSession(command=f"{program_command()} >&- 2>&-") as t:
            self.assertEqual(t.wait_exit(timeout=5.0), 0)
            self.assert_given_back(t)
            self.assertEqual(t.row(TITLE_ROW), "", "the title went somewhere")


class AThousandOpen(GameTest):
    def test_it_plays_stops_and_continues(self):
        starter = Script(OPEN_A_THOUSAND)
        with TmuxSession(command=f"{sys.executable} {starter.path} {program_command()}",
                         job=KEPT_TERMINAL_JOB) as t:
            play = reach_play(t)
            fds = proc.descriptors(t.program_pid())
            self.assertTrue(all(fd in fds for fd in range(1024)), "descriptors 0 to 1023 open")
            # What the waits would watch: the wake-up pipe and a stop's signalfd.
            watched = {fd: name for fd, name in fds.items() if fd >= 1024 and
                       (name.startswith("pipe:") or name == "anon_inode:[signalfd]")}
            self.assertEqual(watched, {}, "kept where select() cannot watch them")
            for _ in range(2):
                self.assert_stop_and_continue(t, played_rows(play))
            self.solve(t, play)
            self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
