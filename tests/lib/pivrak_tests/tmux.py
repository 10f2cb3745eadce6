"""The program in a real terminal emulator: tmux, at 80 x 25 unless told.

Each session runs on a private tmux server, so tests never touch a user's
tmux and can run in parallel. The program runs under a small shell wrapper
that records the terminal's modes (stty -g) before and after the run and the
exit status, then keeps the pane open so that the final screen can be read.
Around the program there may be the launcher (a job under job control,
keys from a FIFO, SIGHUP ignored), or a gate that holds its start until
release(), so that keys can be typed ahead of it.
"""

import errno
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import clipped, padded
from pivrak_tests.launcher import launch_command
from pivrak_tests.program import program_command
from pivrak_tests.waiting import holds, wait_for

# Jobs: a shell's, whose stop hands the terminal back to the shell until
# resume() (its "fg"); or one that keeps the terminal when it stops, so that
# a stop and a continue are the job's own affair.
SHELL_JOB, KEPT_TERMINAL_JOB = "shell", "kept terminal"


class TmuxSession:
    def __init__(self, command=None, width=80, height=25, env=None, job=None, piped=False,
                 ignore_hangup=False, gated=False):
        """command: shell words that start the program (the built one by
        default); job: SHELL_JOB or KEPT_TERMINAL_JOB; piped: standard input
        is a FIFO that write_input() feeds and end_input() closes;
        ignore_hangup: started as nohup starts it; gated: the program starts
        on release()."""
        if shutil.which("tmux") is None:
            raise RuntimeError("tmux is not installed")
        self.dir = tempfile.mkdtemp(prefix="pivrak-tmux-")
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.width, self.height = width, height
        self.job = job
        self.fifo = self._input = None
        program = command or program_command()
        if job or piped or ignore_hangup:
            if piped:
                self.fifo = self.file("input")
                os.mkfifo(self.fifo)
            program = launch_command("exec " + program, job_dir=self.dir if job else None,
                                     keep_terminal=job == KEPT_TERMINAL_JOB,
                                     input_path=self.fifo, ignore_hangup=ignore_hangup)
        files = {name: self.file(name) for name in ("before", "after", "status", "pid")}
        self.files = files
        self.gate = self.file("go") if gated else None
        # The wrapper lives in files, so that the command needs no quoting
        # beyond its own; the inner shell records its pid and becomes the program.
        inner = self.file("program.sh")
        with open(inner, "w") as script:
            script.write(f"echo $$ > {files['pid']}\n")
            if gated:
                script.write(f"while [ ! -e '{self.gate}' ]; do sleep 0.01; done\n")
            script.write(f"exec {program}\n")
        wrapper = self.file("run.sh")
        with open(wrapper, "w") as script:
            # No core files from the crash signals that tests send.
            script.write(
                "ulimit -c 0\n"
                f"stty -g > {files['before']}\n"
                f"sh {inner}\n"
                f"echo $? > {files['status']}.tmp\n"
                f"stty -g > {files['after']}\n"
                f"mv {files['status']}.tmp {files['status']}\n"
                "exec sleep 600\n")
        full_env = dict(os.environ)
        full_env.update(env or {})
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width),
                   "-y", str(height), "sh", wrapper, env=full_env)
        # A short escape-time: tmux itself waits this long to tell Esc from a sequence.
        self._tmux("set-option", "-g", "escape-time", "10")
        self._tmux("set-option", "-g", "status", "off")
        if gated:
            self.launcher_pid()  # the shell is up: the terminal takes keys now
        if piped:
            self._open_input()  # the launcher starts the program once it is open

    def file(self, name):
        """A file of the session's own folder."""
        return os.path.join(self.dir, name)

    def _tmux(self, *args, env=None, check=True):
        return subprocess.run(["tmux", "-S", self.socket, *args], env=env,
                              check=check, capture_output=True, text=True).stdout

    # --- keys ------------------------------------------------------------
    def send_keys(self, *keys):
        """Keys by tmux name (Space, Up, F2, C-c) or literal strings."""
        self._tmux("send-keys", "-t", "0", *keys)

    def send_text(self, text):
        self._tmux("send-keys", "-t", "0", "-l", text)

    def type(self, keys):
        """Keys as every terminal of the kit takes them: text, or raw bytes."""
        if isinstance(keys, bytes):
            self.send_bytes(keys)
        else:
            self.send_text(keys)

    def send_bytes(self, data):
        """Raw bytes, as the terminal would deliver them to the program, in
        pieces as large as one tmux command takes, so that no escape
        sequence is cut by the gap between two commands (the program waits
        25 ms for the rest of a sequence)."""
        hexes = [format(b, "02x") for b in data]
        for i in range(0, len(hexes), 4096):
            self._tmux("send-keys", "-t", "0", "-H", *hexes[i:i + 4096])

    def paste(self, data):
        """data as one paste into the terminal: all of it waits at once."""
        with tempfile.NamedTemporaryFile(prefix="pivrak-paste-") as f:
            f.write(data)
            f.flush()
            self._tmux("load-buffer", "-b", "paste", f.name)
        self._tmux("paste-buffer", "-d", "-b", "paste", "-t", "0")

    def send_settled(self, data):
        """Raw bytes, then a wait until the program has read all of them and
        what they did is on the screen (see settle)."""
        pid = self.program_pid()
        try:
            read = proc.bytes_read(pid)
        except OSError:
            return  # gone: nothing left to settle
        self.send_bytes(data)
        self.settle(read + len(data))

    def settle(self, read_at_least=None, timeout=10.0):
        """Waits until the program, with `read_at_least` bytes read if given,
        waits for its next key with nothing left to do (no deadline, no key
        typed that it has not read) and the terminal holds none of its output
        for tmux: so every key typed so far has had its effect on the screen.
        Returns at once when the program has ended."""
        pid = self.program_pid()
        tty = os.open(self.pane_tty(), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)

        def settled():
            try:
                if read_at_least is not None and proc.bytes_read(pid) < read_at_least:
                    return False
                waiting = proc.waits_without_deadline(pid)
            except OSError:
                return True
            if waiting is None:
                raise unittest.SkipTest("the kernel does not show the program's system calls")
            return proc.gone(pid) or (waiting and proc.bytes_waiting(tty) == 0
                                      and proc.bytes_unsent(tty) == 0)

        try:
            wait_for(settled, "the program to take its keys and wait for the next", timeout,
                     shown=self.screen_dump)
        finally:
            os.close(tty)

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "0", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # --- the screen ------------------------------------------------------
    def rows(self):
        """The screen as a list of rows, index 0 is row 1, trailing blanks kept off."""
        text = self._tmux("capture-pane", "-p", "-t", "0")
        rows = text.split("\n")
        if rows and rows[-1] == "":
            rows.pop()
        return rows

    def row(self, number):
        rows = self.rows()
        return rows[number - 1] if number - 1 < len(rows) else ""

    def shows(self, screen):
        """Whether the terminal shows the model's screen, clipped to its size."""
        return self.rows() == clipped(screen, self.width, self.height)

    def cursor(self):
        """(row, column, visible), 1-based."""
        x, y, flag = self._tmux("display-message", "-p", "-t", "0",
                                "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def screen_dump(self):
        return "screen:\n" + "\n".join(f"{i + 1:2}|{r}" for i, r in enumerate(self.rows()))

    def wait_rows(self, predicate, what, timeout=10.0):
        """Until predicate(rows) holds, the rows padded to 25; returns those rows."""
        found = []

        def shown():
            rows = padded(self.rows())
            found[:] = [rows]
            return predicate(rows)

        wait_for(shown, what, timeout, shown=self.screen_dump)
        return found[0]

    def wait_until(self, predicate, what, timeout=10.0):
        """Until predicate() holds, the screen shown if it never does."""
        return wait_for(predicate, what, timeout, shown=self.screen_dump)

    def holds(self, predicate, seconds, what):
        """That predicate(rows) stays true for a while: for what must not happen."""
        holds(lambda: predicate(padded(self.rows())), seconds, what, shown=self.screen_dump)

    def pane_title(self):
        """The title the program gave its terminal."""
        return self._tmux("display-message", "-p", "-t", "0", "#{pane_title}").rstrip("\n")

    def record_output(self):
        """From now on, every byte that reaches the terminal goes into a file."""
        self._tmux("pipe-pane", "-t", "0", "-o", f"cat >> '{self.file('raw')}'")

    def raw_output(self):
        try:
            with open(self.file("raw"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    # --- the terminal ----------------------------------------------------
    def pane_tty(self):
        return self._tmux("display-message", "-p", "-t", "0", "#{pane_tty}").strip()

    def terminal_modes(self, *flags):
        """stty's view of the pane's terminal now, from outside: -g by
        default, -a on request."""
        return terminal_modes(self.pane_tty(), *flags)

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
        self.wait_until(lambda: self.row(1).startswith("####"), "the junk", 5.0)

    def pen_is_default(self):
        """True when text written now comes out in the terminal's default
        colours, i.e. nothing left a colour set. Writes a probe on the last
        row, so it is the last thing to check."""
        self.write_terminal(b"\x1b[999;1H@@pen@@")
        self.wait_until(lambda: self.cursor()[1] == 8, "the probe", 5.0)
        row = str(self.cursor()[0] - 1)
        # A capture of one row gives its attributes relative to the defaults.
        line = self._tmux("capture-pane", "-p", "-e", "-t", "0", "-S", row, "-E", row)
        return line.startswith("@@pen@@")

    def close_terminal(self, how):
        """Takes the terminal away: "kill-pane", "kill-window" or "kill-server"."""
        self._tmux(how, *([] if how == "kill-server" else ["-t", "0"]))

    # --- the run ---------------------------------------------------------
    def _read(self, name):
        with open(self.file(name)) as f:
            return f.read().strip()

    def _wait_file(self, name, what, timeout):
        self.wait_until(lambda: os.path.exists(self.file(name)) and self._read(name) != "",
                        what, timeout)
        return int(self._read(name))

    def launcher_pid(self, timeout=5.0):
        """The pid of what the pane runs: the program, unless it is a job."""
        return self._wait_file("pid", "the program to start", timeout)

    def program_pid(self, timeout=5.0):
        if self.job is None:
            return self.launcher_pid(timeout)
        return self._wait_file("job", "the job to start", timeout)

    def release(self):
        """Lets a gated program start."""
        open(self.gate, "w").close()

    def exited(self):
        return os.path.exists(self.files["status"])

    def wait_exit(self, timeout=10.0):
        """The exit status as the shell saw it (128 + n for a signal n)."""
        self.wait_until(self.exited, "the program to end", timeout)
        return int(self._read("status"))

    def modes_before(self):
        return self._read("before")

    def modes_after(self):
        return self._read("after")

    # --- the job ---------------------------------------------------------
    def stop_count(self):
        return int(self._read("stops")) if os.path.exists(self.file("stops")) else 0

    def resume(self):
        """The shell's "fg": the terminal back to the job, then SIGCONT."""
        os.kill(self.launcher_pid(), signal.SIGUSR1)

    # --- keys from a FIFO ------------------------------------------------
    def _open_input(self, timeout=5.0):
        # Without O_NONBLOCK the open would wait for ever if the launcher
        # never got to open its end.
        def opened():
            try:
                return (os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK),)
            except OSError as error:
                if error.errno != errno.ENXIO:
                    raise
                return None

        fd, = wait_for(opened, "the launcher to open the keys' FIFO", timeout)
        os.set_blocking(fd, True)
        self._input = os.fdopen(fd, "wb", buffering=0)

    def write_input(self, data):
        self._input.write(data)

    def end_input(self):
        self._input.close()

    def close(self):
        if self._input is not None and not self._input.closed:
            try:
                self._input.close()
            except OSError:
                pass
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def terminal_modes(tty, *flags):
    """stty's view of a terminal from outside: -g by default, -a on request."""
    return subprocess.run(["stty", *(flags or ("-g",)), "-F", tty], check=True,
                          capture_output=True, text=True).stdout.strip()


def is_raw(tty):
    words = terminal_modes(tty, "-a").replace(";", " ").split()
    return "-icanon" in words and "-echo" in words
