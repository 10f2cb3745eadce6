"""Starting the program in hostile surroundings for the end-to-end tests: a
shell script of the test's own around it, the preload libraries that the
build makes (tests/preload), and probes from outside the pane."""

import atexit
import os
import shlex
import shutil
import subprocess
import tempfile
import time

from tmuxdriver import Timeout, binary


def preload(name):
    """The path of the named preload library, or None when the build has
    none (not Linux)."""
    library = os.environ.get(f"PIVRAK_PRELOAD_{name.upper()}")
    if not library:
        return None
    if not os.path.exists(library):
        raise RuntimeError(f"no preload library {library}")
    return library


def sanitized():
    return os.environ.get("PIVRAK_SANITIZED") == "1"


def program_command(library=None):
    """The shell words that start the program, with a preload library."""
    if library is None:
        return shlex.quote(binary())
    # The sanitizers' runtime need not come first for these.
    options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    return " ".join(["env", f"ASAN_OPTIONS={shlex.quote(options)}",
                     f"LD_PRELOAD={shlex.quote(library)}", shlex.quote(binary())])


class Script:
    """A shell script in a directory of its own: `{dir}` in the text stands
    for that directory, `{program}` for the program's command."""

    def __init__(self, text, library=None):
        self.dir = tempfile.mkdtemp(prefix="pivrak-hostile-")
        atexit.register(shutil.rmtree, self.dir, True)
        self.path = os.path.join(self.dir, "script.sh")
        with open(self.path, "w") as f:
            f.write(text.replace("{dir}", self.dir).replace("{program}", program_command(library)))

    @property
    def command(self):
        return "sh " + shlex.quote(self.path)

    def file(self, name):
        return os.path.join(self.dir, name)

    def read(self, name, timeout=5.0):
        """The file's text once it exists and is not empty."""
        path = self.file(name)
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, timeout,
                 f"the file {name}")
        with open(path, "rb") as f:
            return f.read().decode("latin-1").strip()


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise Timeout(f"timed out waiting for {what}")
        time.sleep(0.02)


def pane_tty(session):
    return session._tmux("display-message", "-p", "-t", "0", "#{pane_tty}").strip()


def modes(tty, *flags):
    """stty's view of a terminal from outside: -g by default, -a on request."""
    return subprocess.run(["stty", *(flags or ("-g",)), "-F", tty], check=True,
                          capture_output=True, text=True).stdout.strip()


def is_raw(tty):
    words = modes(tty, "-a").replace(";", " ").split()
    return "-icanon" in words and "-echo" in words


def voluntary_switches(pid):
    """How often the process has gone to sleep of its own accord so far."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise RuntimeError("no context switch count")


# --- a job that stays the terminal's -----------------------------------------

def _run_quiet_job(state_dir, command):
    """As a job-control shell starts a foreground job, but one that leaves
    the terminal with the job when it stops: a stop and a continue are then
    the job's own affair. Records the job's pid and how often it stopped,
    and ends the way the job ended."""
    import signal
    import sys
    tty = sys.stdout.fileno()
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(tty, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        os.execvp("sh", ["sh", "-c", command])
    try:
        os.setpgid(child, child)
    except OSError:
        pass  # the child got there first
    with open(os.path.join(state_dir, "job.tmp"), "w") as f:
        f.write(str(child))
    os.rename(os.path.join(state_dir, "job.tmp"), os.path.join(state_dir, "job"))
    stops = 0
    while True:
        _, status = os.waitpid(child, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
        stops += 1
        with open(os.path.join(state_dir, "stops"), "w") as f:
            f.write(str(stops))
    os.tcsetpgrp(tty, os.getpgrp())
    if os.WIFSIGNALED(status):
        os._exit(128 + os.WTERMSIG(status))
    os._exit(os.WEXITSTATUS(status))


def quiet_job_command(state_dir, command):
    import sys
    return " ".join([shlex.quote(sys.executable), shlex.quote(os.path.abspath(__file__)),
                     shlex.quote(state_dir), shlex.quote(command)])


if __name__ == "__main__":
    import sys
    _run_quiet_job(sys.argv[1], sys.argv[2])
