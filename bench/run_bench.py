#!/usr/bin/env python3
"""Whole-process benchmarks of the built pivrak.

Every figure is printed beside a reference measured in the same run, so
that it holds as a ratio on a noisy machine:

  in a pseudo-terminal of 80 x 25 (the program as the child, with the pty
  as its controlling terminal, stdin and stdout on it; the harness reads
  the master side all the time):
    - CPU per second at the start prompt and idle in the play loop,
      beside a spinning poll loop and a poll loop with a 1 ms timeout;
    - bytes written per idle second in play;
    - key-to-screen latency of the space bar, beside a raw-mode echo
      program in the same kind of pty, presses interleaved;
    - bytes written for a whole scripted game, beside the number of cells
      that the game changes (what an ideal cell diff would print);
    - time from start to the title, beside the echo program's first output;
    - peak memory (VmHWM just before the end), beside the echo program;
  with redirected input and output:
    - keys per second through the play loop for a million cursor steps and
      for more than 2^24 keys, beside cat copying the same output bytes;
    - the move count stopping at 2^24 (a piped game that is solved), and
      its peak memory.

Peak memory is VmHWM read from /proc while the program waits for its last
key: the ru_maxrss of a reaped child also counts the harness's own image,
forked or shared before the exec.

Usage: run_bench.py --build DIR [--quick] [--strict]
"""

import argparse
import fcntl
import os
import pty
import random
import re
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import threading
import time

ROWS, COLUMNS = 25, 80
TITLE_KEY, PROMPT_KEY = b"x", b"y"
PROMPT_TEXT = "Press any key to begin!"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# Board places, 1-based, as the game draws them.
WORD_ROW, SCRAMBLED_ROW, PROMPT_ROW = 2, 5, 10
UPPER_MARK_ROW, PLAY_ROW, LOWER_MARK_ROW = 13, 14, 15
PLAY_COLUMN = 18  # letter i at PLAY_COLUMN + i, marks at PLAY_COLUMN + cursor

# moveCount is a 32-bit float: past 2^24 adding 1 no longer changes it.
FLOAT_LIMIT = 1 << 24


class BenchError(RuntimeError):
    pass


# --- a small terminal model ------------------------------------------------

class ScreenModel:
    """The subset of an xterm that the game's output needs: printable
    characters with the deferred wrap, CR, LF, cursor moves and erases.
    Counts the cells whose content changed, the floor for any diff."""

    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.rows, self.columns = rows, columns
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = self.column = 0
        self.wrap_pending = False
        self.changed_cells = 0
        self._state = "ground"
        self._params = ""
        self._utf8 = b""

    def feed(self, data):
        for byte in data:
            self._byte(byte)

    def text(self, row):
        """Row 1 to 25 as 80 characters."""
        return "".join(self.cells[row - 1])

    def _byte(self, b):
        state = self._state
        if state == "esc":
            if b == 0x5B:  # '['
                self._state, self._params = "csi", ""
            elif b in b"()#":
                self._state = "skip"
            else:
                self._state = "ground"
            return
        if state == "skip":
            self._state = "ground"
            return
        if state == "csi":
            if 0x40 <= b <= 0x7E:
                self._state = "ground"
                self._csi(chr(b), self._params)
            else:
                self._params += chr(b)
            return
        if state == "utf8":
            self._utf8 += bytes([b])
            try:
                ch = self._utf8.decode("utf-8")
            except UnicodeDecodeError:
                if len(self._utf8) < 4:
                    return
                ch = "?"
            self._state = "ground"
            self._put(ch)
            return
        if b == 0x1B:
            self._state = "esc"
        elif b == 0x0D:
            self.column, self.wrap_pending = 0, False
        elif b == 0x0A:
            self._line_feed()
        elif b == 0x08:
            self.column, self.wrap_pending = max(0, self.column - 1), False
        elif b >= 0x80:
            self._state, self._utf8 = "utf8", bytes([b])
        elif b >= 0x20 and b != 0x7F:
            self._put(chr(b))

    def _put(self, ch):
        if self.wrap_pending:
            self.column, self.wrap_pending = 0, False
            self._line_feed()
        self._set(self.row, self.column, ch)
        if self.column == self.columns - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def _set(self, row, column, ch):
        if self.cells[row][column] != ch:
            self.cells[row][column] = ch
            self.changed_cells += 1

    def _line_feed(self):
        self.wrap_pending = False
        if self.row == self.rows - 1:
            self.cells.pop(0)
            self.cells.append([" "] * self.columns)
        else:
            self.row += 1

    def _erase(self, row, first, last):
        for column in range(first, last):
            self._set(row, column, " ")

    def _csi(self, final, params):
        private = params.startswith("?")
        numbers = [int(p) if p.isdigit() else 0
                   for p in params.lstrip("?").split(";")] if params else []

        def arg(i, default=1):
            return numbers[i] if i < len(numbers) and numbers[i] > 0 else default

        if private or final in "mhlr":
            return  # modes, colours, cursor visibility, scroll region
        self.wrap_pending = False
        if final in "Hf":
            self.row = min(arg(0), self.rows) - 1
            self.column = min(arg(1), self.columns) - 1
        elif final == "A":
            self.row = max(0, self.row - arg(0))
        elif final == "B":
            self.row = min(self.rows - 1, self.row + arg(0))
        elif final == "C":
            self.column = min(self.columns - 1, self.column + arg(0))
        elif final == "D":
            self.column = max(0, self.column - arg(0))
        elif final == "G":
            self.column = min(arg(0), self.columns) - 1
        elif final == "d":
            self.row = min(arg(0), self.rows) - 1
        elif final == "J":
            mode = numbers[0] if numbers else 0
            for row in range(self.rows):
                if mode in (2, 3) or (mode == 0 and row > self.row) or \
                        (mode == 1 and row < self.row):
                    self._erase(row, 0, self.columns)
            if mode == 0:
                self._erase(self.row, self.column, self.columns)
            elif mode == 1:
                self._erase(self.row, 0, self.column + 1)
        elif final == "K":
            mode = numbers[0] if numbers else 0
            first, last = {0: (self.column, self.columns),
                           1: (0, self.column + 1)}.get(mode, (0, self.columns))
            self._erase(self.row, first, last)


# --- processes in a pseudo-terminal ----------------------------------------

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


def cpu_seconds(pid):
    """(utime + stime from /proc/PID/stat, on-CPU time from schedstat or None)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    sched = None
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            sched = int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        pass
    return ticks / CLOCK_TICKS, sched


def blocked_reading(pid):
    """True when the process sleeps in a read or poll of standard input, and
    when the kernel does not tell (then the caller's other checks decide)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
    except OSError:
        return True
    # x86-64 numbers: read 0, poll 7, pselect6 270, ppoll 271.
    if len(fields) < 2 or fields[0] not in ("0", "7", "270", "271"):
        return False
    with open(f"/proc/{pid}/stat") as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    return state == "S"


def vm_hwm_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


class IdleFigure:
    def __init__(self, stat_share, sched_share, bytes_per_second):
        self.stat, self.sched, self.bytes_per_second = stat_share, sched_share, bytes_per_second

    def share(self):
        """The judged figure: on-CPU time to the nanosecond where the kernel
        keeps it. utime+stime come in 10 ms ticks, sampled at the timer
        tick, and a process that wakes on the tick is easily missed."""
        return self.stat if self.sched is None else self.sched

    def percent(self):
        if self.sched is None:
            return f"{100 * self.stat:.2f}%"
        return f"{100 * self.sched:.3f}% (stat {100 * self.stat:.2f}%)"


def measure_idle(child, seconds):
    """CPU share of one core and bytes per second over a window in which the
    harness only reads."""
    stat0, sched0 = cpu_seconds(child.pid)
    wall0 = time.perf_counter()
    got = child.pump(seconds)
    wall = time.perf_counter() - wall0
    stat1, sched1 = cpu_seconds(child.pid)
    sched = (sched1 - sched0) / wall if sched0 is not None and sched1 is not None else None
    return IdleFigure((stat1 - stat0) / wall, sched, got / wall)


# --- the game in the pty ---------------------------------------------------

def next_cursor(cursor, length):
    return cursor + 1 if cursor + 1 <= length - 1 else 1


def solve_keys(arrangement, word, cursor):
    """Spaces and "s" that turn the arrangement into the word by exchanges of
    neighbours, from the given cursor (1 to len - 1); the last key solves."""
    arr, target, length = list(arrangement), list(word), len(word)
    keys = []
    for i in range(length):
        if arr == target:
            break
        if arr[i] == target[i]:
            continue
        j = next(k for k in range(i + 1, length) if arr[k] == target[i])
        for left in range(j - 1, i - 1, -1):
            keys.append(" " * ((left + 1 - cursor) % (length - 1)))
            cursor = left + 1
            keys.append("s")
            arr[left], arr[left + 1] = arr[left + 1], arr[left]
            if arr == target:
                return "".join(keys).encode()
    if arr != target:
        raise BenchError(f"cannot solve {arrangement!r} into {word!r}")
    return "".join(keys).encode()


def play_keys(arrangement, cursor, keys):
    """The arrangement and the cursor after the given keys in play."""
    arr = list(arrangement)
    for key in keys.decode():
        if key == " ":
            cursor = next_cursor(cursor, len(arr))
        elif key == "s":
            arr[cursor - 1], arr[cursor] = arr[cursor], arr[cursor - 1]
    return "".join(arr), cursor


def marks_at(screen, cursor):
    column = PLAY_COLUMN + cursor - 1  # 0-based column of the left mark
    for row in (UPPER_MARK_ROW, LOWER_MARK_ROW):
        text = screen.text(row)
        if text.count("-") != 2 or text[column:column + 2] != "--":
            return False
    return True


class GameInPty:
    """pivrak in a pty, driven to the start prompt and into play."""

    def __init__(self, binary):
        self.child = PtyChild([binary])
        self.title_arrival = self.child.pump_until(
            lambda: b"PIVRAK" in self.child.received, 10, "the title")
        self.time_to_title = self.title_arrival - self.child.started
        self.word = self.arrangement = None
        self.cursor = 1
        self.keys_in_play = 0
        self.peak_kib = None

    def to_prompt(self):
        self.child.write(TITLE_KEY)
        screen = self.child.screen
        self.child.pump_until(lambda: PROMPT_TEXT in screen.text(PROMPT_ROW), 10,
                              "the start prompt")
        self.word = after(screen.text(WORD_ROW), "Your Word is: ")
        self.arrangement = after(screen.text(SCRAMBLED_ROW), "The scrambled word is: ")
        if len(self.word) != len(self.arrangement) or len(self.word) < 2:
            raise BenchError(f"unexpected board: {self.word!r} / {self.arrangement!r}")

    def to_play(self):
        self.child.write(PROMPT_KEY)
        screen, length = self.child.screen, len(self.word)

        def playing():
            return (screen.text(PLAY_ROW)[PLAY_COLUMN:PLAY_COLUMN + length] == self.arrangement
                    and marks_at(screen, 1) and not screen.text(PROMPT_ROW).strip())
        self.child.pump_until(playing, 10, "the play loop")

    def press_space(self):
        """Writes one space; returns the seconds until the moved marks arrived."""
        self.cursor = next_cursor(self.cursor, len(self.word))
        self.keys_in_play += 1
        cursor, screen = self.cursor, self.child.screen
        sent = time.perf_counter()
        self.child.write(b" ")
        arrived = self.child.pump_until(lambda: marks_at(screen, cursor), 5, "the marks")
        return arrived - sent

    def solve(self):
        """Sends the solving keys and reads to the end; returns the exit code."""
        keys = solve_keys(self.arrangement, self.word, self.cursor)
        self.keys_in_play += len(keys)
        self.child.write(keys[:-1])
        # The last key ends the run: the peak is read once the game has shown
        # the others and waits for it.
        shown, cursor = play_keys(self.arrangement, self.cursor, keys[:-1])
        screen, length = self.child.screen, len(self.word)

        def waiting():
            return (screen.text(PLAY_ROW)[PLAY_COLUMN:PLAY_COLUMN + length] == shown
                    and marks_at(screen, cursor) and blocked_reading(self.child.pid))
        self.child.pump_until(waiting, 5, "the game to wait for its last key", step=0.005)
        self.peak_kib = vm_hwm_kib(self.child.pid)
        self.child.write(keys[-1:])
        return self.child.finish()

    def results(self):
        return [self.child.screen.text(r).rstrip() for r in range(1, ROWS + 1)
                if "You Used" in self.child.screen.text(r)]


def after(text, label):
    at = text.find(label)
    if at < 0:
        raise BenchError(f"{label!r} not found in {text!r}")
    return text[at + len(label):].rstrip()


class EchoInPty:
    def __init__(self, binary):
        self.child = PtyChild([binary])
        arrival = self.child.pump_until(lambda: b"ECHO" in self.child.received, 10,
                                        "the echo program")
        self.time_to_output = arrival - self.child.started

    def press_space(self):
        before = len(self.child.received)
        sent = time.perf_counter()
        self.child.write(b" ")
        arrived = self.child.pump_until(lambda: len(self.child.received) > before, 5,
                                        "the echo")
        return arrived - sent


# --- redirected runs -------------------------------------------------------

class Run:
    def __init__(self, wall, cpu, written, exit_code):
        self.wall, self.cpu, self.written, self.exit_code = wall, cpu, written, exit_code


def run_redirected(argv, stdin_path):
    """Runs argv with stdin from a file and stdout to /dev/null; the bytes it
    wrote are read from /proc before the exited child is reaped."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin_path, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    started = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    wall = time.perf_counter() - started
    written = None
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("wchar:"):
                    written = int(line.split()[1])
    except OSError:
        pass
    _, status, usage = os.wait4(pid, 0)
    return Run(wall, usage.ru_utime + usage.ru_stime, written,
               os.waitstatus_to_exitcode(status))


def cat_copy(cat, workdir, count, block):
    """cat of exactly count bytes (a block file given as often as needed and
    a remainder) to /dev/null."""
    whole, rest = divmod(count, len(block))
    block_path = os.path.join(workdir, "block")
    if not os.path.exists(block_path):
        with open(block_path, "wb") as f:
            f.write(block)
    rest_path = os.path.join(workdir, "rest")
    with open(rest_path, "wb") as f:
        f.write(block[:rest])
    return run_redirected([cat] + [block_path] * whole + [rest_path], os.devnull)


def game_input(workdir, name, steps):
    path = os.path.join(workdir, name)
    with open(path, "wb") as f:
        f.write(TITLE_KEY + PROMPT_KEY)
        chunk = b" " * (1 << 20)
        left = steps
        while left:
            f.write(chunk[:min(left, len(chunk))])
            left -= min(left, len(chunk))
        f.write(b"Q")
    return path


def solved_piped_game(binary, steps):
    """A game over pipes: the board is read from the output, then `steps`
    spaces and the solving keys follow. Returns (result line, exit code)."""
    import subprocess
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, bufsize=0)
    try:
        proc.stdin.write(TITLE_KEY + PROMPT_KEY)
        head = bytearray()
        pattern = re.compile(rb"Your Word is: (.*?)\r\n.*The scrambled word is: (.*?)\r\n", re.S)
        while not pattern.search(head):
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                raise BenchError("the piped game ended before its board")
            head += chunk
        found = pattern.search(head)
        word, arrangement = found.group(1).decode(), found.group(2).decode()
        cursor = 1 + steps % (len(word) - 1)
        keys = b" " * steps + solve_keys(arrangement, word, cursor)

        peak = []

        def feed():
            try:
                view = memoryview(keys)[:-1]
                for at in range(0, len(view), 1 << 20):
                    proc.stdin.write(view[at:at + (1 << 20)])
                # Everything but the solving key is read once the game
                # sleeps in a read: its peak, then the end.
                deadline = time.perf_counter() + 10
                while not blocked_reading(proc.pid) and time.perf_counter() < deadline:
                    time.sleep(0.005)
                peak.append(vm_hwm_kib(proc.pid))
                proc.stdin.write(keys[-1:])
                proc.stdin.close()
            except BrokenPipeError:
                pass
        writer = threading.Thread(target=feed)
        writer.start()
        tail = bytes(head)
        while True:
            chunk = os.read(proc.stdout.fileno(), 1 << 20)
            if not chunk:
                break
            tail = (tail + chunk)[-4096:]
        writer.join()
        code = proc.wait()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    line = re.search(rb"You Used :(.*?)\r\n", tail)
    return ((line.group(0).decode().rstrip() if line else None), code, len(keys) + 2,
            peak[0] if peak else None)


# --- the report ------------------------------------------------------------

class Table:
    def __init__(self):
        self.rows, self.notes = [], []

    def add(self, figure, value, reference, goal, ok):
        self.rows.append((figure, value, reference, goal,
                          "-" if ok is None else ("pass" if ok else "FAIL")))

    def note(self, text):
        self.notes.append(text)

    def print(self):
        head = ("figure", "value", "reference", "goal", "result")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(5)]

        def line(r):
            return "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
        print(line(head))
        print("  ".join("-" * w for w in widths))
        for r in self.rows:
            print(line(r))
        if self.notes:
            print()
            for n in self.notes:
                print("  " + n)


def ms(seconds):
    return f"{seconds * 1000:.3f} ms"


def mib(kib):
    return f"{kib / 1024:.2f} MiB"


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def status(text):
    print(text, file=sys.stderr, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    parser.add_argument("--quick", action="store_true", help="shorter windows, fewer samples")
    parser.add_argument("--strict", action="store_true", help="exit 1 when a goal is missed")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    binary = os.path.join(build, "app", "pivrak")
    echo = os.path.join(build, "bench", "echo_raw")
    poll_loop = os.path.join(build, "bench", "poll_loop")
    for path in (binary, echo, poll_loop):
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}: build the targets pivrak and pivrak_bench_tools")
    cat = shutil.which("cat")

    window = 2.0 if args.quick else 8.0
    settle = 0.3
    presses = 100 if args.quick else 1000
    starts = 3 if args.quick else 7
    repeats = 1 if args.quick else 3
    table = Table()
    random.seed(1)

    # CPU references: a spinning poll loop, one with a 1 ms timeout, and one
    # with the game's own idle wait of 10 ms.
    references = {}
    for name, timeout in (("spin", "0"), ("poll 1 ms", "1"), ("poll 10 ms", "10")):
        status(f"reference: {name} loop, {window:g} s")
        loop = PtyChild([poll_loop, timeout])
        try:
            loop.pump(settle)
            references[name] = measure_idle(loop, window)
        finally:
            loop.stop()
    cpu_reference = ", ".join(f"{name} {100 * figure.share():.2f}%"
                              for name, figure in references.items())

    # One long game: idle windows, then the latency presses, then a solve.
    status(f"game in a pty: start prompt and play idle, {window:g} s each")
    game = GameInPty(binary)
    echo_session = None
    try:
        game.to_prompt()
        game.child.pump(settle)
        prompt_idle = measure_idle(game.child, window)
        game.to_play()
        game.child.pump(settle)
        play_idle = measure_idle(game.child, window)

        status(f"latency: {presses} spaces to the game and to the echo program, interleaved")
        echo_session = EchoInPty(echo)
        echo_session.child.pump(settle)
        echo_idle = measure_idle(echo_session.child, min(window, 2.0))
        game_latency, echo_latency = [], []
        for i in range(presses):
            order = [(game, game_latency), (echo_session, echo_latency)]
            if i % 2:
                order.reverse()
            for target, samples in order:
                samples.append(target.press_space())
                time.sleep(random.uniform(0.0005, 0.002))
        echo_peak = vm_hwm_kib(echo_session.child.pid)
        long_exit = game.solve()
        long_results = game.results()
    finally:
        game.child.stop()
        if echo_session:
            echo_session.child.stop()

    goal_cpu = 0.005
    table.add("CPU at the start prompt", prompt_idle.percent(), cpu_reference,
              "<= 0.5%", prompt_idle.share() <= goal_cpu)
    table.add("CPU idle in play", play_idle.percent(), cpu_reference,
              "<= 0.5%", play_idle.share() <= goal_cpu)
    for name, figure in references.items():
        table.note(f"reference {name}: {figure.percent()}")
    table.add("bytes per idle second in play", f"{play_idle.bytes_per_second:.1f} B/s",
              f"echo idle {echo_idle.bytes_per_second:.1f} B/s", "0",
              play_idle.bytes_per_second == 0)
    game_median, echo_median = statistics.median(game_latency), statistics.median(echo_latency)
    game_p95, echo_p95 = percentile(game_latency, 0.95), percentile(echo_latency, 0.95)
    table.add("space-to-marks latency, median", ms(game_median), f"echo {ms(echo_median)}",
              "<= ref + 0.2 ms", game_median <= echo_median + 0.0002)
    table.add("space-to-marks latency, 95th pct", ms(game_p95), f"echo {ms(echo_p95)}",
              "<= ref + 0.2 ms", game_p95 <= echo_p95 + 0.0002)
    table.note(f"pty game: word {game.word!r}, {presses} latency presses, "
               f"solved with {game.keys_in_play} keys in play, exit {long_exit}; {long_results}")

    # Short scripted games: title, key, board, start key, solve.
    status(f"scripted games: {starts} in a pty, each beside an echo start")
    scripted, echo_starts = [], []
    for _ in range(starts):
        echo_start = EchoInPty(echo)
        echo_start.child.stop()
        echo_starts.append(echo_start.time_to_output)
        run = GameInPty(binary)
        try:
            run.to_prompt()
            run.to_play()
            code = run.solve()
        finally:
            run.child.stop()
        moves = run.results()
        expected = f"You Used : {run.keys_in_play}  Moves."
        if code != 0 or not moves or moves[0].strip() != expected:
            raise BenchError(f"scripted game ended badly: exit {code}, {moves}, wanted {expected!r}")
        scripted.append(run)
    first = scripted[0]
    table.add("bytes for a scripted game", f"{len(first.child.received)} B",
              f"{first.child.screen.changed_cells} cells changed", "-", None)
    for run in scripted:
        table.note(f"scripted game {run.word!r} from {run.arrangement!r}, {run.keys_in_play} keys:"
                   f" {len(run.child.received)} B, {run.child.screen.changed_cells} cells changed,"
                   f" title after {ms(run.time_to_title)}, VmHWM {run.peak_kib} kB")
    table.add("start to title on screen", ms(statistics.median(r.time_to_title for r in scripted)),
              f"echo first output {ms(statistics.median(echo_starts))}", "-", None)
    game_peak = max([game.peak_kib] + [r.peak_kib for r in scripted])
    table.add("peak memory, game in a pty", mib(game_peak), f"echo {mib(echo_peak)}",
              "< 4 MiB", game_peak < 4096)

    # Redirected input and output.
    workdir = tempfile.mkdtemp(prefix="pivrak-bench-",
                               dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    big_steps = FLOAT_LIMIT + (1 << 20)
    try:
        block = b" " * (64 << 20)
        status("redirected: a baseline game without steps")
        baseline_path = game_input(workdir, "baseline", 0)
        baselines = [run_redirected([binary], baseline_path) for _ in range(3)]
        baseline_cpu = statistics.median(r.cpu for r in baselines)
        for label, steps in (("1M steps", 1_000_000), ("2^24+2^20 keys", big_steps)):
            status(f"redirected: {steps} spaces, {repeats}x, and cat of the same bytes")
            path = game_input(workdir, f"steps{steps}", steps)
            runs, copies = [], []
            for _ in range(repeats):
                run = run_redirected([binary], path)
                if run.exit_code != 0 or run.written is None:
                    raise BenchError(f"redirected game: exit {run.exit_code}")
                runs.append(run)
                copies.append(cat_copy(cat, workdir, run.written, block))
            os.remove(path)
            game_cpu = statistics.median(r.cpu for r in runs)
            copy = statistics.median(c.cpu for c in copies)
            keys = steps + 1  # the spaces and the Q, all through the play loop
            rate = keys / (game_cpu - baseline_cpu) if game_cpu > baseline_cpu else float("inf")
            table.add(f"keys/s redirected, {label}", f"{rate / 1e6:.2f} M/s",
                      f"cat {keys / copy / 1e6:.2f} M/s", ">= 10 M/s", rate >= 10e6)
            table.note(f"{label}: {statistics.median(r.written for r in runs) / 1e6:.1f} MB written"
                       f" per game; game CPU {game_cpu:.3f} s (baseline {baseline_cpu:.3f} s),"
                       f" wall {statistics.median(r.wall for r in runs):.3f} s with start and reveal;"
                       f" cat CPU {copy:.3f} s, wall {statistics.median(c.wall for c in copies):.3f} s")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    status("piped game: 2^24+2^20 spaces, then solved")
    line, code, sent, piped_peak = solved_piped_game(binary, big_steps)
    shown = "1.677722E+07"  # 16777216 in the 7-digit number format
    ok = code == 0 and line is not None and f" {shown} " in line
    table.add("move count after 2^24+2^20 keys", line or "no result line",
              f"{FLOAT_LIMIT} shows as {shown}", f"stops at {FLOAT_LIMIT}", ok)
    if piped_peak is not None:
        table.add("peak memory, piped 2^24 game", mib(piped_peak), f"echo {mib(echo_peak)}",
                  "< 4 MiB", piped_peak < 4096)
    table.note(f"piped game: {sent} keys sent, exit {code}")

    table.note(f"CPU over a {window:g} s window: on-CPU time from /proc/PID/schedstat (judged), "
               f"and utime+stime from /proc/PID/stat in {1000 / CLOCK_TICKS:.0f} ms ticks")
    table.note("keys/s: game CPU time less a game without steps (so without start-up and the "
               "reveal's pauses), beside cat's CPU time for the same bytes; output to /dev/null")
    table.note("peak memory: VmHWM while the program waits for its last key")
    print(flush=True)
    table.print()
    missed = [r[0] for r in table.rows if r[4] == "FAIL"]
    met = sum(1 for r in table.rows if r[4] == "pass")
    print(f"\n{met} of {met + len(missed)} goals met" +
          (": missed " + "; ".join(missed) if missed else ""), flush=True)
    return 1 if (missed and args.strict) else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BenchError as error:
        sys.exit(f"benchmark failed: {error}")
