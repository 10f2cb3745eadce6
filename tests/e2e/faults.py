"""Helpers for the fault and hostile-input tests.

As a module: a TmuxSession that can run the program under job control or on
redirected input, probes of the running process (/proc), of the terminal
(its modes and the drawing colours) and of the board, and steps that bring a
session to the prompt or into play and solve its word, by the game model.

As a script it is the launcher that those sessions start in the pane:

    faults.py [--job DIR] [--input FIFO] [--ignore-hangup] BINARY

It runs the binary without core dumps, optionally as a job of a job-control
shell (--job), with standard input from a FIFO (--input) and with SIGHUP
ignored as nohup leaves it (--ignore-hangup). Standard output stays the
pane's terminal, and the launcher ends the way the program ended (its
status, or death by its signal), so the session's wrapper sees what a shell
would.
"""

import errno
import os
import resource
import signal
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from game_model import (DASH_ROW, LOWER_MARK_ROW, PLAY_ROW, PROMPT, PROMPT_ROW, RESULT_ROW,
                        SCRAMBLED_ROW, SCRAMBLED_ROW_START, TITLE_ROWS, UPPER_MARK_ROW, WORD_ROW,
                        WORD_ROW_START, Play, mark_row, padded, play_row, read_board,
                        solving_keys)
from tmuxdriver import TmuxSession, Timeout, binary

LAUNCHER = os.path.abspath(__file__)


# --- the launcher --------------------------------------------------------

def _exec(program, input_path, ignore_hangup):
    # Python ignores these two for itself; the program must not inherit that.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    if ignore_hangup:
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
    if input_path is not None:
        fd = os.open(input_path, os.O_RDONLY)  # a FIFO: waits for its writer
        os.dup2(fd, 0)
        os.close(fd)
    # Crash signals are sent on purpose: no core files in the test directory,
    # and in a sanitized build the program's own handlers, not the
    # sanitizer's, must meet them.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [
        env.get("ASAN_OPTIONS"), "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"]))
    os.execve(program, [program], env)


def _end_like(status):
    """Ends this process the way a child with wait status `status` ended."""
    if os.WIFSIGNALED(status):
        number = os.WTERMSIG(status)
        signal.signal(number, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, [number])
        os.kill(os.getpid(), number)
        time.sleep(1)
        os._exit(128 + number)
    os._exit(os.WEXITSTATUS(status))


def _run_job(state_dir, program, input_path, ignore_hangup):
    """What a job-control shell does with a foreground job: its own process
    group, which owns the terminal while it runs. When the job stops, the
    terminal goes back to us with its modes untouched, so that the tests see
    what the program left; SIGUSR1 (the tests' "fg") hands it back and
    continues the job."""
    tty = sys.stdout.fileno()
    inherited_ttou = signal.getsignal(signal.SIGTTOU)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGUSR1])
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(tty, os.getpid())
        signal.signal(signal.SIGTTOU, inherited_ttou)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGUSR1])
        with open(os.path.join(state_dir, "child.tmp"), "w") as f:
            f.write(str(os.getpid()))
        os.rename(os.path.join(state_dir, "child.tmp"), os.path.join(state_dir, "child"))
        _exec(program, input_path, ignore_hangup)
    try:
        os.setpgid(child, child)
    except OSError:
        pass  # the child got there first
    stops = 0
    while True:
        _, status = os.waitpid(child, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
        os.tcsetpgrp(tty, os.getpgrp())
        stops += 1
        with open(os.path.join(state_dir, "stopped"), "w") as f:
            f.write(str(stops))
        signal.sigwait([signal.SIGUSR1])
        os.tcsetpgrp(tty, child)
        os.killpg(child, signal.SIGCONT)
    os.tcsetpgrp(tty, os.getpgrp())
    _end_like(status)


def _main(argv):
    """faults.py [--job DIR] [--input FIFO] [--ignore-hangup] BINARY"""
    args = argv[1:]
    job_dir = input_path = None
    ignore_hangup = False
    while args[0].startswith("--"):
        option, args = args[0], args[1:]
        if option == "--ignore-hangup":
            ignore_hangup = True
            continue
        value, args = args[0], args[1:]
        if option == "--job":
            job_dir = value
        elif option == "--input":
            input_path = value
        else:
            sys.exit(f"unknown option {option}")
    if job_dir is not None:
        _run_job(job_dir, args[0], input_path, ignore_hangup)
    else:
        _exec(args[0], input_path, ignore_hangup)


# --- sessions --------------------------------------------------------------

class Session(TmuxSession):
    """A TmuxSession whose program is started by the launcher above.

    job: the program runs as a job under job control, so that a stop really
    stops it (without it the kernel drops stop signals for the pane's
    orphaned process group); piped: standard input is a FIFO that
    write_input() feeds and end_input() closes; ignore_hangup: started as
    nohup starts it.
    """

    def __init__(self, job=False, piped=False, ignore_hangup=False, width=80, height=25):
        self.state_dir = tempfile.mkdtemp(prefix="pivrak-faults-")
        self.job = job
        self.fifo = None
        self._input = None
        options = []
        if job:
            options += ["--job", self.state_dir]
        if piped:
            self.fifo = os.path.join(self.state_dir, "input")
            os.mkfifo(self.fifo)
            options += ["--input", self.fifo]
        if ignore_hangup:
            options.append("--ignore-hangup")
        command = " ".join([sys.executable, LAUNCHER, *options, binary()])
        super().__init__(command=command, width=width, height=height)
        if piped:
            self._open_input()  # the launcher starts the program once it is open

    def program_pid(self, timeout=5.0):
        if not self.job:
            return super().program_pid(timeout)
        path = os.path.join(self.state_dir, "child")
        self.wait_until(lambda: os.path.exists(path), timeout, "the job to start")
        return int(_read(path))

    def launcher_pid(self):
        return super().program_pid()

    # --- the job ---------------------------------------------------------
    def stop_count(self):
        path = os.path.join(self.state_dir, "stopped")
        return int(_read(path)) if os.path.exists(path) else 0

    def resume(self):
        """The shell's "fg": the terminal back to the job, then SIGCONT."""
        os.kill(self.launcher_pid(), signal.SIGUSR1)

    # --- redirected input ------------------------------------------------
    def _open_input(self, timeout=5.0):
        # Without O_NONBLOCK the open would wait for ever if the launcher
        # never got to open its end.
        deadline = time.monotonic() + timeout
        while True:
            try:
                fd = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError as error:
                if error.errno != errno.ENXIO or time.monotonic() > deadline:
                    raise
                time.sleep(0.02)
        os.set_blocking(fd, True)
        self._input = os.fdopen(fd, "wb", buffering=0)

    def write_input(self, data):
        if self._input is None:
            self._open_input()
        self._input.write(data)

    def end_input(self):
        if self._input is None:
            self._open_input()
        self._input.close()

    # --- the terminal ----------------------------------------------------
    def pane_tty(self):
        return self._tmux("display-message", "-p", "-t", "0", "#{pane_tty}").strip()

    def terminal_modes(self):
        """stty -g of the pane's terminal now, read from outside."""
        return subprocess.run(["stty", "-g", "-F", self.pane_tty()], check=True,
                              capture_output=True, text=True).stdout.strip()

    def write_terminal(self, data):
        """Output to the pane as any other program on the terminal would
        write it: the program does not know about it."""
        fd = os.open(self.pane_tty(), os.O_WRONLY | os.O_NOCTTY)
        try:
            os.write(fd, data)
        finally:
            os.close(fd)

    def scribble(self):
        """Overwrites every row with junk behind the program's back."""
        junk = b"".join(b"\x1b[%d;1H%s" % (row, b"#" * 120) for row in range(1, 41))
        self.write_terminal(b"\x1b[0m\x1b[2J" + junk)
        self.wait_until(lambda: self.row(1).startswith("####"), 5.0, "the junk")

    def pen_is_default(self):
        """True when text written now comes out in the terminal's default
        colours, i.e. nothing left a colour set. Writes a probe on the last
        row, so it is the last thing to check."""
        self.write_terminal(b"\x1b[999;1H@@pen@@")
        self.wait_until(lambda: self.cursor()[1] == 8, 5.0, "the probe")
        row = str(self.cursor()[0] - 1)
        # A capture of one row gives its attributes relative to the defaults.
        line = self._tmux("capture-pane", "-p", "-e", "-t", "0", "-S", row, "-E", row)
        return line.startswith("@@pen@@")

    def key_bytes(self, data):
        """Raw bytes in one tmux command, so that no escape sequence is cut
        by the gap between two commands (the program waits 25 ms for the
        rest of a sequence)."""
        hexes = [format(b, "02x") for b in data]
        self._tmux("send-keys", "-t", "0", "-H", *hexes)

    def close_terminal(self, how):
        """Takes the terminal away: "kill-pane", "kill-window" or "kill-server"."""
        self._tmux(how, *([] if how == "kill-server" else ["-t", "0"]))

    def close(self):
        if self._input is not None and not self._input.closed:
            try:
                self._input.close()
            except OSError:
                pass
        super().close()
        shutil.rmtree(self.state_dir, ignore_errors=True)


# --- the process -----------------------------------------------------------

def _read(path):
    with open(path) as f:
        return f.read()


def process_state(pid):
    """The state letter from /proc (R, S, T, Z, ...), or None when gone."""
    try:
        stat = _read(f"/proc/{pid}/stat")
    except (FileNotFoundError, ProcessLookupError):
        return None
    return stat.rsplit(")", 1)[1].split()[0]


def wait_gone(pid, timeout=3.0):
    """Waits until the process has ended. A zombie has: whether anybody
    reaps it is not the program's affair."""
    deadline = time.monotonic() + timeout
    while process_state(pid) not in (None, "Z", "X"):
        if time.monotonic() > deadline:
            raise Timeout(f"process {pid} still there after {timeout} s, "
                          f"state {process_state(pid)}")
        time.sleep(0.02)


def cpu_seconds(pid):
    fields = _read(f"/proc/{pid}/stat").rsplit(")", 1)[1].split()
    # Fields 14 and 15 of stat (utime, stime); fields[0] is field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds=2.0):
    """The share of one core that the process used over `seconds`."""
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


class GivenBackChecks(unittest.TestCase):
    """Checks that a run gave its terminal back, for the tests that end runs."""

    def assert_given_back(self, session):
        self.assertEqual(session.modes_after(), session.modes_before(), "terminal modes")
        self.assertTrue(session.cursor()[2], "cursor still hidden")

    def assert_pen_default(self, session):
        # Last: the probe writes on the screen.
        self.assertTrue(session.pen_is_default(), "colours left set")


# --- the game --------------------------------------------------------------
# The game itself is game_model's; these names drive a session through it.

TITLE_ROW = TITLE_ROWS[0]
MARKS_AT_START = mark_row(1)


def at_prompt(session):
    return read_board(session.rows()) is not None and session.row(DASH_ROW).strip() != ""


def reach_prompt(session):
    session.wait_for_text(TITLE_ROW, row=1)
    session.send_keys("x")
    session.wait_until(lambda: at_prompt(session), what="the start prompt")


def board(session):
    """(word, arrangement) as rows 2 and 5 show them."""
    word_row, scrambled_row = session.row(WORD_ROW), session.row(SCRAMBLED_ROW)
    assert word_row.startswith(WORD_ROW_START), session.screen_dump()
    assert scrambled_row.startswith(SCRAMBLED_ROW_START), session.screen_dump()
    return word_row[len(WORD_ROW_START):], scrambled_row[len(SCRAMBLED_ROW_START):]


def untouched_play(rows, arrangement):
    """The play loop is running and no move was made: the marks at position
    1, the arrangement as scrambled, the prompt gone and no farewell."""
    rows = padded(rows)
    return (rows[UPPER_MARK_ROW - 1] == rows[LOWER_MARK_ROW - 1] == MARKS_AT_START
            and rows[PLAY_ROW - 1] == play_row(arrangement) and rows[PROMPT_ROW - 1] == ""
            and rows[LOWER_MARK_ROW + 1] == "")


def in_play(session, arrangement):
    return untouched_play(session.rows(), arrangement)


def reach_play(session):
    """From the start of the run to the first pass of the play loop; gives
    (word, arrangement)."""
    reach_prompt(session)
    word, arrangement = board(session)
    session.send_keys("x")
    session.wait_until(lambda: in_play(session, arrangement), what="play to begin")
    return word, arrangement


def solve_keys(arrangement, word, position=1):
    """The keys (" " and "S") that turn arrangement into word from cursor
    position `position`, swapping only unequal letters, so the word appears
    with the last key and not before."""
    return "".join(solving_keys(Play(word, arrangement, position), swap_keys="S"))


def solve(session, word, arrangement, test):
    """Restores the word from the start of play and checks that exactly the
    moves sent were counted."""
    keys = solve_keys(arrangement, word)
    session.send_text(keys)
    session.wait_for_text("Moves/Sec.", row=RESULT_ROW + 2)
    test.assertEqual(session.row(PLAY_ROW), play_row(word))
    test.assertEqual(session.row(RESULT_ROW + 1), f"You Used : {len(keys)}  Moves.")
    test.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    _main(sys.argv)
