"""The built program and the ways a test starts it: its shell words, with
preload libraries of the build's (tests/preload) that give it a hostile
system; a process of its own on descriptors the test chose, in one of three
session shapes; a shell script of the test's own around it."""

import atexit
import fcntl
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios

from pivrak_tests.launcher import launch_words
from pivrak_tests.waiting import Timeout, wait_for


def binary():
    """The built pivrak, as CTest names it in PIVRAK_BINARY."""
    path = os.environ.get("PIVRAK_BINARY", "")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("set PIVRAK_BINARY to the built pivrak")
    return path


def preload(name):
    """The path of the named preload library, or None when the build has
    none (not Linux)."""
    library = os.environ.get(f"PIVRAK_PRELOAD_{name.upper()}")
    if not library:
        return None
    if not os.path.exists(library):
        raise RuntimeError(f"no preload library {library}")
    return library


def preloaded(test, name):
    """The named preload library (None for none), skipping the test where
    the build has none."""
    if name is None:
        return None
    library = preload(name)
    if library is None:
        test.skipTest("no preload libraries in this build")
    return library


def sanitized():
    return os.environ.get("PIVRAK_SANITIZED") == "1"


def _asan_options():
    # The sanitizers' runtime need not come first for a preload library.
    return ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))


def preload_environment(library):
    """The variables that start the program with the library (or a list of
    libraries) preloaded."""
    libraries = [library] if isinstance(library, str) else library
    return {"LD_PRELOAD": ":".join(libraries), "ASAN_OPTIONS": _asan_options()}


def program_command(library=None):
    """The shell words that start the program, with a preload library."""
    if library is None:
        return shlex.quote(binary())
    return " ".join(["env", *(f"{name}={shlex.quote(value)}"
                              for name, value in preload_environment(library).items()),
                     shlex.quote(binary())])


def default_signals():
    """Python ignores SIGPIPE and SIGXFSZ for itself; a program it starts
    must not inherit that."""
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)


# The sessions a program started by start() runs in. OWN_SESSION: one of its
# own with no controlling terminal, as under a shell its job has one it does
# not lead: nothing hangs up the terminal when it ends. LEADER: it leads a
# session whose controlling terminal is its standard input, as the process
# that a terminal (or "tmux new") starts does: when it ends, the kernel
# hangs up the terminal's foreground group. UNDER_LEADER: a leader of such a
# session runs it as its child and ends with it, as "script -c" and
# "ssh -t" do.
OWN_SESSION, LEADER, UNDER_LEADER = "own session", "leader", "under a leader"
SESSIONS = (OWN_SESSION, LEADER, UNDER_LEADER)


def _lead_terminal():
    """In the child, after its setsid: standard input becomes the session's
    controlling terminal."""
    default_signals()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class _Led:
    """The program under a leader (launcher.py --lead): the pid is the
    program's own, the status the leader's, which ends as the program did."""

    def __init__(self, leader, pid):
        self.leader, self.pid, self.session = leader, pid, leader.pid

    def poll(self):
        return self.leader.poll()

    def wait(self, timeout=None):
        return self.leader.wait(timeout)

    def kill(self):
        for pid in (self.pid, self.leader.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def start(stdin, stdout, library=None, env=None, stderr=subprocess.DEVNULL,
          session=OWN_SESSION):
    """The program, its standard streams as given (descriptors, or
    subprocess's constants), in the session shape asked for (above). The
    process's `session` is the session's id."""
    full_env = dict(os.environ)
    if library is not None:
        full_env.update(preload_environment(library))
    full_env.update(env or {})
    if session == UNDER_LEADER:
        reader, writer = os.pipe()
        leader = subprocess.Popen(
            launch_words("exec " + shlex.quote(binary()), lead_fd=writer),
            stdin=stdin, stdout=stdout, stderr=stderr, start_new_session=True, env=full_env,
            preexec_fn=_lead_terminal, pass_fds=[writer])
        os.close(writer)
        with os.fdopen(reader) as pid:
            return _Led(leader, int(pid.read()))
    process = subprocess.Popen(
        [binary()], stdin=stdin, stdout=stdout, stderr=stderr, start_new_session=True,
        env=full_env, preexec_fn=_lead_terminal if session == LEADER else default_signals)
    process.session = process.pid
    return process


def wait_exit(process, timeout):
    """The program's return code (negative: the signal that ended it), or a
    failure when it is still there after timeout seconds."""
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Timeout(f"the program was still running after {timeout} s")


class Script:
    """A shell script in a directory of its own: `{dir}` in the text stands
    for that directory, `{program}` for the program's command."""

    def __init__(self, text, library=None):
        self.dir = tempfile.mkdtemp(prefix="pivrak-script-")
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
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                 f"the file {name}", timeout)
        with open(path, "rb") as f:
            return f.read().decode("latin-1").strip()
