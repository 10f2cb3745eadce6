"""The descriptors the program starts with: its own must not take the number
of a closed standard stream, and with a thousand already open, where
select() cannot watch the ones it would get, it does without them."""

import os
import sys
import unittest

import faults
import game_model
import hostile
from test_stop_paths import Job
from tmuxdriver import TmuxSession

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


def open_descriptors(pid):
    """{descriptor: what it is}, as /proc names it."""
    folder = f"/proc/{pid}/fd"
    return {int(name): os.readlink(os.path.join(folder, name)) for name in os.listdir(folder)}


class ClosedOutputs(faults.GivenBackChecks):
    def test_both_output_streams_closed_end_the_run_at_once(self):
        with TmuxSession(command=f"{hostile.program_command()} >&- 2>&-") as t:
            self.assertEqual(t.wait_exit(timeout=5.0), 0)
            self.assert_given_back(t)
            self.assertEqual(t.row(1), "", "the title went somewhere")


class AThousandOpen(faults.GivenBackChecks):
    def test_it_plays_stops_and_continues(self):
        starter = hostile.Script(OPEN_A_THOUSAND)
        job = Job(self, starter=f"{sys.executable} {starter.path}")
        t = job.tmux
        word, arrangement = faults.reach_play(t)
        fds = open_descriptors(job.pid())
        self.assertTrue(all(fd in fds for fd in range(1024)), "descriptors 0 to 1023 open")
        # What the waits would watch: the wake-up pipe and a stop's signalfd.
        watched = {fd: name for fd, name in fds.items() if fd >= 1024 and
                   (name.startswith("pipe:") or name == "anon_inode:[signalfd]")}
        self.assertEqual(watched, {}, "kept where select() cannot watch them")
        expected = game_model.played_rows(game_model.Play(word, arrangement))
        for _ in range(2):
            job.stop_and_continue(self, expected)
        faults.solve(t, word, arrangement, self)
        self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
