"""The launcher that a tmux session starts in its pane, around the program:

    launcher.py [--job DIR [--keep-terminal] | --lead FD] [--input FIFO] [--ignore-hangup]
                COMMAND

It runs the shell command COMMAND (which execs the program) without core
dumps and with the signals that Python ignores at their defaults; with
standard input from a FIFO (--input) and with SIGHUP ignored as nohup leaves
it (--ignore-hangup). With --job the program runs as a job of a job-control
shell, so that a stop really stops it (without one the kernel drops stop
signals for the pane's orphaned process group); it records the job's pid in
DIR/job and how often it stopped in DIR/stops. With --lead the launcher
leads a session that the program's terminal controls (its starter made it
so) and runs the program as its child in its own process group, the
terminal's foreground group, as "script -c" and "ssh -t" do: it writes the
program's pid to FD and ends as soon as the program does, so that the
kernel hangs up that group then. Standard output stays the pane's
terminal, and the launcher ends the way the program ended (its status, or
death by its signal), so the session's wrapper sees what a shell would.
"""

import os
import resource
import shlex
import signal
import sys

_HERE = os.path.abspath(__file__)


def launch_words(command, job_dir=None, keep_terminal=False, input_path=None,
                 ignore_hangup=False, lead_fd=None):
    """The words that start `command` under the launcher."""
    words = [sys.executable, _HERE]
    if job_dir is not None:
        words += ["--job", job_dir] + (["--keep-terminal"] if keep_terminal else [])
    if lead_fd is not None:
        words += ["--lead", str(lead_fd)]
    if input_path is not None:
        words += ["--input", input_path]
    if ignore_hangup:
        words.append("--ignore-hangup")
    return words + [command]


def launch_command(command, **options):
    """The shell words that start `command` under the launcher."""
    return " ".join(shlex.quote(word) for word in launch_words(command, **options))


def _record(job_dir, name, value):
    path = os.path.join(job_dir, name)
    with open(path + ".tmp", "w") as f:
        f.write(str(value))
    os.rename(path + ".tmp", path)


def _exec(command, input_path, ignore_hangup):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    if ignore_hangup:
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
    if input_path is not None:
        fd = os.open(input_path, os.O_RDONLY)  # a FIFO: waits for its writer
        os.dup2(fd, 0)
        os.close(fd)
    env = dict(os.environ)
    # Crash signals are sent on purpose: in a sanitized build the program's
    # own handlers, not the sanitizer's, must meet them.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [
        env.get("ASAN_OPTIONS"), "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"]))
    os.execve("/bin/sh", ["sh", "-c", command], env)


def _end_like(status):
    """Ends this process the way a child with wait status `status` ended."""
    if os.WIFSIGNALED(status):
        number = os.WTERMSIG(status)
        signal.signal(number, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, [number])
        os.kill(os.getpid(), number)  # delivered before kill returns
        os._exit(128 + number)
    os._exit(os.WEXITSTATUS(status))


def _run_job(job_dir, keep_terminal, command, input_path, ignore_hangup):
    """What a job-control shell does with a foreground job: its own process
    group, which owns the terminal while it runs. When the job stops, the
    terminal goes back to us with its modes untouched, so that the tests see
    what the program left, and SIGUSR1 (the tests' "fg") hands it back and
    continues the job. With keep_terminal the terminal stays the job's when
    it stops: a stop and a continue are then the job's own affair."""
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
        _record(job_dir, "job", os.getpid())
        _exec(command, input_path, ignore_hangup)
    try:
        os.setpgid(child, child)
    except OSError:
        pass  # the child got there first
    stops = 0
    while True:
        _, status = os.waitpid(child, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
        stops += 1
        if keep_terminal:
            _record(job_dir, "stops", stops)
            continue
        os.tcsetpgrp(tty, os.getpgrp())
        _record(job_dir, "stops", stops)
        signal.sigwait([signal.SIGUSR1])
        os.tcsetpgrp(tty, child)
        os.killpg(child, signal.SIGCONT)
    os.tcsetpgrp(tty, os.getpgrp())
    _end_like(status)


def _lead(pid_fd, command, input_path, ignore_hangup):
    """The session's leader, with the program as its child: ends with it."""
    child = os.fork()
    if child == 0:
        os.close(pid_fd)
        _exec(command, input_path, ignore_hangup)
    os.write(pid_fd, str(child).encode())
    os.close(pid_fd)
    _, status = os.waitpid(child, 0)
    _end_like(status)


def main(args):
    job_dir = input_path = lead_fd = None
    keep_terminal = ignore_hangup = False
    while args[0].startswith("--"):
        option, args = args[0], args[1:]
        if option == "--keep-terminal":
            keep_terminal = True
        elif option == "--ignore-hangup":
            ignore_hangup = True
        elif option == "--job":
            job_dir, args = args[0], args[1:]
        elif option == "--lead":
            lead_fd, args = int(args[0]), args[1:]
        elif option == "--input":
            input_path, args = args[0], args[1:]
        else:
            sys.exit(f"unknown option {option}")
    # No core files in the test's directory from the crash signals it sends.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    if job_dir is not None:
        _run_job(job_dir, keep_terminal, args[0], input_path, ignore_hangup)
    elif lead_fd is not None:
        _lead(lead_fd, args[0], input_path, ignore_hangup)
    else:
        _exec(args[0], input_path, ignore_hangup)


if __name__ == "__main__":
    main(sys.argv[1:])
