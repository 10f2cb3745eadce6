"""Every way out gives the terminal back, however hostile: a termination
while a write is blocked, a stack overflow on a small stack, signals the
game has no use for, stop and continue back to back, a failing tcsetattr,
memory running out before the console exists."""

import errno
import fcntl
import os
import signal
import termios
import time
import unittest

import faults
import hostile
from faults import Session
from tmuxdriver import TmuxSession

PIPE_CAPACITY = 65536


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
        return int.from_bytes(fcntl.ioctl(reader, termios.FIONREAD, b"\0\0\0\0"), "little")
    finally:
        os.close(reader)


GivenBack = faults.GivenBackChecks


class TerminationWhileAWriteIsBlocked(GivenBack):
    def test_sigterm_ends_the_run_at_once_with_a_full_pipe(self):
        script = hostile.Script(
            "{ sh -c 'echo $$ > {dir}/pid; exec {program}'; echo $? > {dir}/status; } | sleep 600\n")
        with TmuxSession(command=script.command) as t:
            pid = int(script.read("pid"))
            tty = hostile.pane_tty(t)
            hostile.wait_for(lambda: hostile.is_raw(tty), 5.0, "raw modes")
            # Through the title and the prompt, then a step per key, each
            # printing its marks, until the pipe that nobody reads is full.
            t.send_bytes(b"xx" + b" " * 3000)
            # Full: it takes no more, short of its capacity by the pages' rests.
            seen = []

            def full():
                seen.append(bytes_in_pipe(pid, 1))
                return seen[-1] > PIPE_CAPACITY - 8192 and seen[-5:] == [seen[-1]] * 5

            hostile.wait_for(full, 10.0, "a full pipe")
            start = time.monotonic()
            os.kill(pid, signal.SIGTERM)
            faults.wait_gone(pid, timeout=3.0)
            self.assertLess(time.monotonic() - start, 0.5, "slow to act on SIGTERM")
            self.assertEqual(int(script.read("status")), 128 + signal.SIGTERM)
            self.assertEqual(hostile.modes(tty), t.modes_before(), "terminal modes")


class StackOverflow(GivenBack):
    def test_an_overflow_on_a_small_stack_gives_the_terminal_back(self):
        library = hostile.preload("stack_overflow")
        if library is None:
            self.skipTest("no preload libraries in this build")
        # Ctrl+\ makes the preloaded read() recurse until the stack is gone.
        script = hostile.Script("ulimit -c 0\nulimit -s 148\nexec {program}\n", library)
        with TmuxSession(command=script.command) as t:
            faults.reach_play(t)
            t.send_bytes(b"\x1c")
            self.assertEqual(t.wait_exit(), 128 + signal.SIGSEGV)
            self.assert_given_back(t)


class SignalsTheGameHasNoUseFor(GivenBack):
    NAMES = ["SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGXFSZ",
             "SIGPWR", "SIGIO"]

    def test_each_gives_the_terminal_back_and_ends_the_run_as_it_would(self):
        numbers = [getattr(signal, name) for name in self.NAMES if hasattr(signal, name)]
        numbers += [signal.SIGRTMIN, signal.SIGRTMAX]
        for number in numbers:
            with self.subTest(signal=number), Session() as t:
                faults.reach_play(t)
                os.kill(t.program_pid(), number)
                self.assertEqual(t.wait_exit(), 128 + number)
                self.assert_given_back(t)


class StopAndContinueBackToBack(GivenBack):
    def test_the_later_continue_always_wins(self):
        script = hostile.Script("exec {program}\n")
        command = hostile.quiet_job_command(script.dir, "exec " + hostile.program_command())
        with TmuxSession(command=command) as t:
            word, arrangement = faults.reach_play(t)
            pid = int(script.read("job"))
            # Mostly the kernel drops the stop for the continue; now and
            # then the game sees the stop first, and the continue must win.
            # Before the mend about one pair in fifty left the game stopped.
            for attempt in range(300):
                os.kill(pid, signal.SIGTSTP)
                os.kill(pid, signal.SIGCONT)
                try:
                    t.wait_until(lambda: faults.process_state(pid) != "T", 0.3, "a continue")
                except AssertionError:
                    self.fail(f"left stopped after try {attempt}")
            faults.solve(t, word, arrangement, self)
            self.assert_given_back(t)


class FailingTcsetattr(GivenBack):
    def test_interrupted_mode_changes_are_made_again(self):
        library = hostile.preload("tcsetattr_eintr")
        if library is None:
            self.skipTest("no preload libraries in this build")
        with TmuxSession(command=hostile.program_command(library)) as t:
            # Raw: the keys act at once.
            word, arrangement = faults.reach_play(t)
            faults.solve(t, word, arrangement, self)
            self.assert_given_back(t)


class OutOfMemoryBeforeTheConsole(GivenBack):
    def test_the_report_stands_and_the_terminal_is_given_back(self):
        library = hostile.preload("large_allocations_fail")
        if library is None or hostile.sanitized():
            self.skipTest("no preload libraries, or the sanitizers' own allocator")
        report = "Out of memory in module PIVRAK   at address "
        # The 64 KiB buffer of a redirected stream is the first large allocation.
        cases = [("output redirected", "exec {program} > {dir}/out\n"),
                 ("input redirected", "exec {program} < /dev/null\n")]
        for name, text in cases:
            with self.subTest(name):
                script = hostile.Script(text, library)
                with TmuxSession(command=script.command) as t:
                    self.assertEqual(t.wait_exit(), 0)
                    if name == "output redirected":
                        with open(script.file("out"), "rb") as f:
                            self.assertRegex(f.read().decode("ascii"),
                                             f"^\r\n{report}[0-9A-F]{{4}}:[0-9A-F]{{4}}\r\n$")
                    else:
                        t.wait_for_text(report)
                    self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
