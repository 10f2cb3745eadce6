"""A second devpts instance, as a container or a sandbox mounts one: the
program runs in a mount namespace of its own (unshare -m) whose /dev/pts is
a new instance, with its standard streams on a terminal of the test's from
outside; in the new instance a terminal of the same number is open, so that
the name "/dev/pts/N" names another terminal there. Whatever reaches that
other terminal is counted. Needs root (or the right to mount); the test is
skipped where the namespace or the mount cannot be had.

Inside the namespace this module runs as a program of its own:

    python3 -m pivrak_tests.devpts NUMBER FD [LIBRARY]
"""

import fcntl
import json
import os
import select
import shutil
import struct
import subprocess
import sys
import unittest

from pivrak_tests.program import start, wait_exit
from pivrak_tests.waiting import Timeout

# Linux's ioctls for a pty master: its number, and the lock on its slave.
TIOCGPTN, TIOCSPTLCK = 0x80045430, 0x40045431


class OtherDevpts:
    """The program on `terminal` (a ptys.Pty), run inside a namespace with a
    devpts instance of its own; other_bytes() is what the other terminal of
    the same number got."""

    def __init__(self, test, terminal, library=None):
        if shutil.which("unshare") is None:
            test.skipTest("no unshare")
        number = int(os.ttyname(terminal.slave).rsplit("/", 1)[1])
        words = ["unshare", "--mount", "--propagation", "private", sys.executable, "-m",
                 "pivrak_tests.devpts", str(number), str(terminal.slave)]
        self.helper = subprocess.Popen(words + ([library] if library else []),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, pass_fds=[terminal.slave],
                                       text=True)
        test.addCleanup(self.close)
        first = self.helper.stdout.readline().split()
        if first[:1] != ["pid"]:
            self.helper.wait()
            test.skipTest(f"no devpts instance of our own: {' '.join(first[1:])}"
                          f"{self.helper.stderr.read().strip()}")
        self.pid = int(first[1])

    def result(self, timeout=10.0):
        """(the program's return code, the bytes the other terminal got)."""
        ready, _, _ = select.select([self.helper.stdout], [], [], timeout)
        if not ready:
            raise Timeout(f"the program was still running after {timeout} s")
        found = json.loads(self.helper.stdout.readline())
        return found["status"], found["other"]

    def close(self):
        if self.helper.poll() is None:
            try:
                os.kill(self.pid, 9)
            except (ProcessLookupError, AttributeError):
                pass
            self.helper.kill()
        self.helper.wait()
        self.helper.stdout.close()
        self.helper.stderr.close()


def _open_number(number):
    """Masters of the new instance opened until one has `number`; all of
    them, kept open."""
    masters = []
    while True:
        master = os.open("/dev/pts/ptmx", os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        masters.append(master)
        fcntl.ioctl(master, TIOCSPTLCK, struct.pack("i", 0))  # its slave can be opened
        got = struct.unpack("I", fcntl.ioctl(master, TIOCGPTN, b"\0" * 4))[0]
        if got >= number:
            return masters


def _inside(number, screen, library):
    mounted = subprocess.run(["mount", "-t", "devpts", "-o", "newinstance,ptmxmode=0666",
                              "devpts", "/dev/pts"], capture_output=True, text=True)
    if mounted.returncode != 0:
        print("skip", mounted.stderr.strip(), flush=True)
        return
    masters = _open_number(number)
    other = masters[-1]
    process = start(screen, screen, library)
    os.close(screen)
    print("pid", process.pid, flush=True)
    got, watched = 0, [other]
    while True:
        ended = process.poll() is not None
        data = b""
        if select.select(watched, [], [], 0.05)[0]:
            try:
                data = os.read(other, 65536)
            except OSError:  # EIO: its slave was opened and closed again, all read
                watched = []
        got += len(data)
        if ended and not data:
            break
    print(json.dumps({"status": wait_exit(process, 1.0), "other": got}), flush=True)


if __name__ == "__main__":
    try:
        _inside(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None)
    except unittest.SkipTest as reason:
        print("skip", reason, flush=True)
