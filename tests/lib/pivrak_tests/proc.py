"""What Linux's /proc tells of a running process, for the tests and the
benchmarks: its state, group and session, CPU time, context switches, peak
memory, signal masks, the system call it sleeps in, the bytes it has read
and written, and its open descriptors."""

import errno
import fcntl
import os
import termios
import time

from pivrak_tests.waiting import wait_for

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# x86-64 system call numbers of the reads and waits the program sleeps in.
READ, POLL, SELECT, PSELECT6, PPOLL = 0, 7, 23, 270, 271


def _read(path):
    with open(path) as f:
        return f.read()


class Stat:
    """/proc/PID/stat, the fields after the command's name by their names."""

    def __init__(self, pid):
        fields = _read(f"/proc/{pid}/stat").rsplit(")", 1)[1].split()
        # fields[0] is field 3 of proc(5).
        self.state = fields[0]
        self.group, self.session = int(fields[2]), int(fields[3])
        self.foreground_group = int(fields[5])
        self.user_ticks, self.system_ticks = int(fields[11]), int(fields[12])


def state(pid):
    """The state letter (R, S, T, Z, ...), or None when the process is gone."""
    try:
        return Stat(pid).state
    except (FileNotFoundError, ProcessLookupError):
        return None


def gone(pid):
    """Ended: a zombie has, whether anybody reaps it or not."""
    return state(pid) in (None, "Z", "X")


def wait_gone(pid, timeout=3.0):
    wait_for(lambda: gone(pid), f"process {pid} to end", timeout,
             shown=lambda: f"state {state(pid)}")


def in_background(pid):
    """Whether the process's group is not its terminal's foreground group."""
    stat = Stat(pid)
    return stat.group != stat.foreground_group


def status(pid):
    """/proc/PID/status as {name: value}."""
    fields = {}
    for line in _read(f"/proc/{pid}/status").splitlines():
        name, _, value = line.partition(":")
        fields[name] = value.strip()
    return fields


def cpu_seconds(pid):
    """User and system time so far, in clock ticks (10 ms here)."""
    stat = Stat(pid)
    return (stat.user_ticks + stat.system_ticks) / CLOCK_TICKS


def on_cpu_seconds(pid):
    """Time on a CPU to the nanosecond where the kernel keeps it
    (/proc/PID/schedstat), else None."""
    try:
        return int(_read(f"/proc/{pid}/schedstat").split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        return None


def cpu_share(pid, seconds=2.0):
    """The share of one core that the process used over `seconds`, the time
    measured over."""
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def voluntary_switches(pid):
    """How often the process has gone to sleep of its own accord so far."""
    return int(status(pid)["voluntary_ctxt_switches"])


def context_switches(pid):
    """Voluntary and involuntary context switches so far: one for each time
    the process went to sleep or was put off the core, so the wake-ups."""
    fields = status(pid)
    return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])


def peak_memory_kib(pid):
    """VmHWM, the peak resident memory so far, or None."""
    value = status(pid).get("VmHWM")
    return int(value.split()[0]) if value else None


def signal_masks(pid):
    """(blocked, caught) as bit sets, the bit of signal n being 1 << (n - 1)."""
    fields = status(pid)
    return int(fields["SigBlk"], 16), int(fields["SigCgt"], 16)


def _system_call(pid):
    """The system call the process sleeps in, as /proc/PID/syscall gives it
    (its number, then its arguments), or None while it runs. OSError where
    the kernel does not tell."""
    fields = _read(f"/proc/{pid}/syscall").split()
    if len(fields) < 2:  # "running", or -1 for no call
        return None
    return [int(fields[0])] + [int(value, 16) for value in fields[1:7]]


def blocked_reading(pid):
    """True when the process sleeps in a read or a wait of its input, and
    when the kernel does not tell (then the caller's other checks decide)."""
    try:
        call = _system_call(pid)
    except OSError:
        return True
    if call is None or call[0] not in (READ, POLL, PSELECT6, PPOLL):
        return False
    return state(pid) == "S"


def waits_without_deadline(pid):
    """True when the process sleeps in a select that has no timeout: the
    program waiting for a key with nothing left to do. None where the kernel
    does not tell."""
    try:
        call = _system_call(pid)
    except OSError:
        return None
    # The timeout is a pointer, null for none: select's and pselect's fifth
    # argument, ppoll's third.
    timeout = {SELECT: 5, PSELECT6: 5, PPOLL: 3}.get(call[0]) if call else None
    return timeout is not None and call[timeout] == 0 and state(pid) == "S"


def waits_to_write(pid):
    """True when the process sleeps in a select that watches for room to
    write (its fourth argument, the write set, is given). None where the
    kernel does not tell."""
    try:
        call = _system_call(pid)
    except OSError:
        return None
    return bool(call) and call[0] in (SELECT, PSELECT6) and call[3] != 0 and state(pid) == "S"


def io_counts(pid):
    """(bytes read, bytes written) by read and write calls so far."""
    fields = dict(line.split(": ") for line in _read(f"/proc/{pid}/io").splitlines())
    return int(fields["rchar"]), int(fields["wchar"])


def bytes_read(pid):
    return io_counts(pid)[0]


def descriptors(pid):
    """{descriptor: what it is}, as /proc names it."""
    folder = f"/proc/{pid}/fd"
    found = {}
    for name in os.listdir(folder):
        try:
            found[int(name)] = os.readlink(os.path.join(folder, name))
        except FileNotFoundError:  # closed meanwhile
            pass
    return found


def pipes(pid):
    return [fd for fd, name in descriptors(pid).items() if name.startswith("pipe:")]


def bytes_in_pipe(pid, fd):
    """The bytes waiting in the pipe that the process has as fd, read from a
    reader of our own that takes none of them."""
    try:
        reader = os.open(f"/proc/{pid}/fd/{fd}", os.O_RDONLY | os.O_NONBLOCK)
    except OSError as error:
        if error.errno == errno.ENOENT:
            return 0
        raise
    try:
        return bytes_waiting(reader)
    finally:
        os.close(reader)


def bytes_waiting(fd):
    """The bytes that wait to be read from a pipe or a terminal."""
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"), "little")


def bytes_unsent(fd):
    """The bytes written to a terminal that its other side has not read yet."""
    return int.from_bytes(fcntl.ioctl(fd, termios.TIOCOUTQ, b"\0\0\0\0"), "little")


def session_members(sid):
    """The live processes of a session: the program and any child it left
    behind."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Stat(int(entry))
        except OSError:
            continue
        if stat.session == sid and stat.state not in ("Z", "X"):
            members.append(int(entry))
    return members


def executable(pid):
    """The path of the program the process runs, or None when it is gone."""
    try:
        return os.path.realpath(f"/proc/{pid}/exe")
    except OSError:
        return None
