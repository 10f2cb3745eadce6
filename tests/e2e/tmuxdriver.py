"""Drives the built binary in a real terminal emulator: tmux at 80 x 25.

Each session runs on a private tmux server, so tests never touch a user's
tmux and can run in parallel. The program runs under a small shell wrapper
that records the terminal's modes (stty -g) before and after the run and the
exit status, then keeps the pane open so that the final screen can be read.
"""

import os
import shlex
import shutil
import subprocess
import tempfile
import time

BINARY = os.environ.get("PIVRAK_BINARY", "")


def binary():
    if not BINARY or not os.access(BINARY, os.X_OK):
        raise RuntimeError("set PIVRAK_BINARY to the built pivrak")
    return BINARY


class Timeout(AssertionError):
    pass


class TmuxSession:
    def __init__(self, command=None, width=80, height=25, env=None):
        if shutil.which("tmux") is None:
            raise RuntimeError("tmux is not installed")
        self.dir = tempfile.mkdtemp(prefix="pivrak-e2e-")
        self.socket = os.path.join(self.dir, "tmux.sock")
        program = command or shlex.quote(binary())
        files = {name: os.path.join(self.dir, name)
                 for name in ("before", "after", "status", "pid")}
        # The wrapper lives in files, so that the command needs no quoting
        # beyond its own; the inner shell records its pid and becomes the program.
        inner = os.path.join(self.dir, "program.sh")
        with open(inner, "w") as script:
            script.write(f"echo $$ > {files['pid']}\nexec {program}\n")
        wrapper = os.path.join(self.dir, "run.sh")
        with open(wrapper, "w") as script:
            script.write(
                f"stty -g > {files['before']}\n"
                f"sh {inner}\n"
                f"echo $? > {files['status']}.tmp\n"
                f"stty -g > {files['after']}\n"
                f"mv {files['status']}.tmp {files['status']}\n"
                "exec sleep 600\n")
        self.files = files
        full_env = dict(os.environ)
        full_env.update(env or {})
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width),
                   "-y", str(height), "sh", wrapper, env=full_env)
        # A short escape-time: tmux itself waits this long to tell Esc from a sequence.
        self._tmux("set-option", "-g", "escape-time", "10")
        self._tmux("set-option", "-g", "status", "off")

    def _tmux(self, *args, env=None, check=True):
        return subprocess.run(["tmux", "-S", self.socket, *args], env=env,
                              check=check, capture_output=True, text=True).stdout

    # --- input -----------------------------------------------------------
    def send_keys(self, *keys):
        """Keys by tmux name (Space, Up, F2, C-c) or literal strings."""
        self._tmux("send-keys", "-t", "0", *keys)

    def send_text(self, text):
        self._tmux("send-keys", "-t", "0", "-l", text)

    def send_bytes(self, data):
        """Raw bytes, as the terminal would deliver them to the program."""
        # Large pieces: a gap between two commands could cut a sequence.
        hexes = [format(b, "02x") for b in data]
        for i in range(0, len(hexes), 4096):
            self._tmux("send-keys", "-t", "0", "-H", *hexes[i:i + 4096])

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "0", "-x", str(width), "-y", str(height))

    # --- output ----------------------------------------------------------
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

    def cursor(self):
        """(row, column, visible), 1-based."""
        x, y, flag = self._tmux("display-message", "-p", "-t", "0",
                                "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def screen_dump(self):
        return "\n".join(f"{i + 1:2}|{r}" for i, r in enumerate(self.rows()))

    def wait_until(self, predicate, timeout=10.0, what="condition"):
        deadline = time.monotonic() + timeout
        while True:
            if predicate():
                return
            if time.monotonic() > deadline:
                raise Timeout(f"timed out waiting for {what}; screen:\n{self.screen_dump()}")
            time.sleep(0.05)

    def wait_for_text(self, text, row=None, timeout=10.0):
        def seen():
            if row is None:
                return any(text in r for r in self.rows())
            return text in self.row(row)
        self.wait_until(seen, timeout, f"{text!r}" + (f" on row {row}" if row else ""))

    # --- the run ---------------------------------------------------------
    def _read(self, name):
        with open(self.files[name]) as f:
            return f.read().strip()

    def program_pid(self, timeout=5.0):
        self.wait_until(lambda: os.path.exists(self.files["pid"]) and self._read("pid") != "",
                        timeout, "the program to start")
        return int(self._read("pid"))

    def wait_exit(self, timeout=10.0):
        """The exit status as the shell saw it (128 + n for a signal n)."""
        self.wait_until(lambda: os.path.exists(self.files["status"]), timeout,
                        "the program to end")
        return int(self._read("status"))

    def modes_before(self):
        return self._read("before")

    def modes_after(self):
        return self._read("after")

    def close(self):
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
