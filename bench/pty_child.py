"""Programs in an 80 x 25 pseudo-terminal, and their idle figures."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

from pivrak_tests import proc
from pivrak_tests.terminal_model import COLUMNS, ROWS, ScreenModel


class BenchError(RuntimeError):
    pass


class PtyChild:
    """A program with an 80 x 25 pty as its controlling terminal and as its
    stdin, stdout and stderr. Everything read from the master is kept, fed
    to a ScreenModel and time-stamped as it arrives."""

    def __init__(self, argv):
        self.started = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:  # the child: size the terminal before the program looks
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ,
                            struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                os.execv(argv[0], argv)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.poller = select.poll()
        self.poller.register(fd, select.POLLIN)
        self.received = bytearray()
        self.screen = ScreenModel()
        self.last_arrival = None
        self.closed = False
        self.status = None

    def write(self, data):
        while data:
            data = data[os.write(self.fd, data):]

    def _read_once(self, timeout):
        """One poll of at most timeout seconds and one read; False if none."""
        if self.closed:
            return False
        if not self.poller.poll(max(0, int(timeout * 1000 + 0.999))):
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:  # EIO: every slave side is closed
            chunk = b""
        if not chunk:
            self.closed = True
            return False
        self.last_arrival = time.perf_counter()
        self.received += chunk
        self.screen.feed(chunk)
        return True

    def pump(self, seconds):
        """Keeps reading for the given time; returns the bytes that came."""
        before = len(self.received)
        deadline = time.perf_counter() + seconds
        while not self.closed:
            left = deadline - time.perf_counter()
            if left <= 0:
                break
            self._read_once(left)
        return len(self.received) - before

    def pump_until(self, done, timeout, what, step=None):
        """Reads until done() holds; returns the arrival time of the last
        bytes read. A done() that looks beyond the bytes (at /proc) is asked
        again every step seconds."""
        deadline = time.perf_counter() + timeout
        while not done():
            left = deadline - time.perf_counter()
            if left <= 0 or self.closed:
                raise BenchError(f"timed out waiting for {what}; screen:\n"
                                 + "\n".join(self.screen.text(r) for r in range(1, ROWS + 1)))
            self._read_once(left if step is None else min(left, step))
        return self.last_arrival

    def finish(self, timeout=10):
        """Reads to the end and reaps the child; returns its exit code."""
        deadline = time.perf_counter() + timeout
        while not self.closed and time.perf_counter() < deadline:
            self._read_once(deadline - time.perf_counter())
        if not self.closed:
            self.stop()
            raise BenchError("the program did not end")
        return self._reap()

    def stop(self):
        """Ends a child that runs until told: SIGTERM, reading on meanwhile
        so that it can write its last frame, then SIGKILL after 2 s."""
        if self.status is not None:
            return
        os.kill(self.pid, signal.SIGTERM)
        deadline = time.perf_counter() + 2
        while time.perf_counter() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                break
            if not self._read_once(0.01) and self.closed:
                time.sleep(0.01)
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
        self._reap()

    def _reap(self):
        if self.status is None:
            _, self.status = os.waitpid(self.pid, 0)
            os.close(self.fd)
            self.closed = True
        return os.waitstatus_to_exitcode(self.status)


class IdleFigure:
    def __init__(self, stat_share, sched_share, bytes_per_second, wakeups, seconds):
        self.stat, self.sched, self.bytes_per_second = stat_share, sched_share, bytes_per_second
        self.wakeups, self.seconds = wakeups, seconds

    def share(self):
        """The judged figure: on-CPU time to the nanosecond where the kernel
        keeps it. utime+stime come in 10 ms ticks, sampled at the timer
        tick, and a process that wakes on the tick is easily missed."""
        return self.stat if self.sched is None else self.sched

    def percent(self):
        if self.sched is None:
            return f"{100 * self.stat:.2f}%"
        return f"{100 * self.sched:.3f}% (stat {100 * self.stat:.2f}%)"

    def wakeups_per_second(self):
        return self.wakeups / self.seconds

    def wakeup_text(self):
        return f"{self.wakeups_per_second():.1f}/s ({self.wakeups} in {self.seconds:.1f} s)"


def measure_idle(child, seconds):
    """CPU share of one core, bytes per second and context switches over a
    window in which the harness only reads."""
    stat0, sched0 = proc.cpu_seconds(child.pid), proc.on_cpu_seconds(child.pid)
    switches0 = proc.context_switches(child.pid)
    wall0 = time.perf_counter()
    got = child.pump(seconds)
    wall = time.perf_counter() - wall0
    switches = proc.context_switches(child.pid) - switches0
    stat1, sched1 = proc.cpu_seconds(child.pid), proc.on_cpu_seconds(child.pid)
    sched = (sched1 - sched0) / wall if sched0 is not None and sched1 is not None else None
    return IdleFigure((stat1 - stat0) / wall, sched, got / wall, switches, wall)
