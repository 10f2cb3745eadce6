"""Pseudo-terminals that a test holds itself, for what an emulator such as
tmux hides: every byte the program writes, read when the test says or left
unread (a terminal that stalls) and played into the terminal model; two
terminals at once; one open description of a terminal or a pipe that the
program shares with another writer.

The program runs in a session of its own with no controlling terminal, as
under a shell its job has one it does not lead: nothing hangs up the
terminal when it ends.
"""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))

from terminal_model import ScreenModel  # noqa: E402
from tmuxdriver import Timeout, binary  # noqa: E402

import hostile  # noqa: E402
from game_model import Play, played_rows, read_board  # noqa: E402

# How the program writes to its terminal: a description of its own, or
# (with the terminal's device file out of reach) blocking writes to standard
# output's own description.
MODES = [("own description", None), ("terminal out of reach", "terminal_out_of_reach")]


class Pty:
    """A pseudo-terminal of 80 x 25: the program gets the slave, the test
    keeps the master, types at it and reads from it."""

    def __init__(self, rows=25, columns=80):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        # The master is the test's own description: typing never blocks.
        os.set_blocking(self.master, False)
        self.model = ScreenModel(rows, columns)
        self.received = bytearray()

    def type(self, data):
        """Keys; those the terminal has no room for are dropped."""
        try:
            os.write(self.master, data)
        except BlockingIOError:
            pass

    def read(self, timeout, most=65536):
        """One wait of at most timeout seconds and one read of at most `most`
        bytes; False when nothing came."""
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return False
        try:
            data = os.read(self.master, most)
        except BlockingIOError:
            return False
        except OSError:  # EIO: no slave is open any more
            data = b""
        self.received += data
        self.model.feed(data)
        return bool(data)

    def read_until(self, predicate, timeout=10.0, what="the screen"):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise Timeout(f"timed out waiting for {what}; screen:\n{self.dump()}")
            self.read(0.05)

    def read_until_quiet(self, quiet=0.3, timeout=15.0):
        """Reads until nothing has come for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while self.read(quiet):
            if time.monotonic() > deadline:
                raise Timeout("the output never went quiet")

    def unread(self):
        """The bytes written to the terminal that wait for the test."""
        return bytes_waiting(self.master)

    def stall(self, key=b" ", timeout=10.0):
        """Types key after key and reads nothing, until the program takes no
        more keys: the terminal is full and the program's writes wait."""
        def keys_not_taken():
            self.type(key * 256)
            return bytes_waiting(self.slave)

        wait_steady(keys_not_taken, timeout, "the terminal to fill", polls=10)

    def fill(self, byte=b"\x01"):
        """Fills the terminal as another program on it would, through a
        description of its own, until it takes no more (the pty moves bytes
        on behind the writer's back for a while)."""
        other = os.open(os.ttyname(self.slave), os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
        refused = []

        def refuses():
            try:
                os.write(other, byte * 4096)
                refused.clear()
            except BlockingIOError:
                refused.append(True)
            return len(refused) >= 10

        try:
            hostile.wait_for(refuses, 10.0, "a full terminal")
        finally:
            os.close(other)

    def screen(self):
        return self.model.screen()

    def cursor(self):
        """(row, column) 1-based, and whether the cursor is shown."""
        return (self.model.row + 1, self.model.column + 1), self.model.cursor_visible

    def dump(self):
        return "\n".join(f"{i + 1:2}|{r}" for i, r in enumerate(self.screen()))

    def modes(self):
        return termios.tcgetattr(self.slave)

    def hang_up(self):
        """Closes the master: the terminal hangs up."""
        os.close(self.master)
        self.master = None

    def close(self):
        for fd in (self.master, self.slave):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.master = self.slave = None


def preloaded(test, name):
    """The named preload library (None for none), skipping the test where
    the build has none."""
    if name is None:
        return None
    library = hostile.preload(name)
    if library is None:
        test.skipTest("no preload libraries in this build")
    return library


def reach_play(screen, keys=None):
    """From the title to the first pass of the play loop, the keys typed at
    `keys` (the screen's own terminal by default); gives the Play."""
    keys = keys or screen
    screen.read_until(lambda: screen.screen()[0] == "PIVRAK", what="the title")
    keys.type(b"x")
    screen.read_until(lambda: read_board(screen.screen()) is not None, what="the board")
    play = Play(*read_board(screen.screen()))
    keys.type(b"x")
    screen.read_until(lambda: screen.screen() == played_rows(play), what="play")
    return play


def start(stdin, stdout, library=None, env=None):
    """The program, its standard streams as given (descriptors, or
    subprocess's constants), in a session of its own."""
    full_env = dict(os.environ)
    if library is not None:
        full_env["LD_PRELOAD"] = library
        full_env["ASAN_OPTIONS"] = ":".join(
            filter(None, [full_env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    full_env.update(env or {})

    def defaults():
        # Python ignores these two for itself; the program must not inherit that.
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)

    return subprocess.Popen([binary()], stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL,
                            start_new_session=True, env=full_env, preexec_fn=defaults)


def bytes_waiting(fd):
    """The bytes that wait to be read from a pipe or a pty's master."""
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"), "little")


def wait_steady(measure, timeout, what, polls=25):
    """Until measure() has answered the same, not zero, polls times in a row."""
    seen = []

    def steady():
        seen.append(measure())
        return seen[-1] != 0 and seen[-polls:] == [seen[-1]] * polls

    hostile.wait_for(steady, timeout, what)


def session_members(sid):
    """The processes of a session, read from /proc: the program and any
    child it left behind."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # fields[0] is the state (field 3); the session is field 6.
        if int(fields[3]) == sid and fields[0] not in ("Z", "X"):
            members.append(int(entry))
    return members


def wait_exit(process, timeout):
    """The program's return code (negative: the signal that ended it), or a
    failure when it is still there after timeout seconds."""
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Timeout(f"the program was still running after {timeout} s")
