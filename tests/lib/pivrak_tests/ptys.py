"""Pseudo-terminals that a test holds itself, for what an emulator such as
tmux hides: every byte the program writes, read when the test says or left
unread (a terminal that stalls) and played into the terminal model; two
terminals at once; one open description of a terminal or a pipe that the
program shares with another writer. The program runs on them as
program.start() starts it, with no controlling terminal.
"""

import fcntl
import os
import pty
import select
import struct
import termios

from pivrak_tests.game_model import clipped
from pivrak_tests.proc import bytes_waiting
from pivrak_tests.terminal_model import ScreenModel
from pivrak_tests.waiting import wait_for, wait_steady

# How the program writes to its terminal: a description of its own, or
# (with the terminal's device file out of reach) blocking writes to standard
# output's own description: the preload library that puts it out of reach.
MODES = [("own description", None), ("terminal out of reach", "terminal_out_of_reach")]

# One read's wait when a wait reads while it waits.
READ_SECONDS = 0.01


class Pty:
    """A pseudo-terminal of 80 x 25: the program gets the slave, the test
    keeps the master, types at it and reads from it."""

    def __init__(self, rows=25, columns=80):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        # The master is the test's own description: typing never blocks.
        os.set_blocking(self.master, False)
        self.width, self.height = columns, rows
        self.model = ScreenModel(rows, columns)
        self.received = bytearray()

    def type(self, keys):
        """Keys, as text or bytes; those the terminal has no room for are dropped."""
        try:
            os.write(self.master, keys.encode("latin-1") if isinstance(keys, str) else keys)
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

    def wait_until(self, predicate, what, timeout=10.0):
        """Reads until predicate() holds."""
        return wait_for(predicate, what, timeout, shown=self.dump,
                        step=lambda: self.read(READ_SECONDS))

    def wait_rows(self, predicate, what, timeout=10.0):
        """Reads until predicate(rows) holds; returns those rows."""
        self.wait_until(lambda: predicate(self.rows()), what, timeout)
        return self.rows()

    def read_until_quiet(self, quiet=0.3, timeout=15.0):
        """Reads until nothing has come for `quiet` seconds: the time that
        tells the end of the output."""
        wait_for(lambda: not self.read(quiet), "the output to go quiet", timeout,
                 step=lambda: None)

    def unread(self):
        """The bytes written to the terminal that wait for the test."""
        return bytes_waiting(self.master)

    def stall(self, key=b" ", timeout=10.0):
        """Types key after key and reads nothing, until the program takes no
        more keys: the terminal is full and the program's writes wait."""
        def keys_not_taken():
            self.type(key * 256)
            return bytes_waiting(self.slave)

        wait_steady(keys_not_taken, "the terminal to fill", timeout, seconds=0.2)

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
            wait_for(refuses, "a full terminal", 10.0)
        finally:
            os.close(other)

    def rows(self):
        return self.model.screen()

    def shows(self, screen):
        """Whether the terminal shows the model's screen, clipped to its size."""
        return self.rows() == clipped(screen, self.width, self.height)

    def cursor(self):
        """(row, column) 1-based, and whether the cursor is shown."""
        return (self.model.row + 1, self.model.column + 1), self.model.cursor_visible

    def dump(self):
        return "screen:\n" + "\n".join(f"{i + 1:2}|{r}" for i, r in enumerate(self.rows()))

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

