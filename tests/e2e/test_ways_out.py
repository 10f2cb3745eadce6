"""Every way out gives the terminal back, however hostile: a termination
while a write is blocked, a stack overflow on a small stack, signals the
game has no use for, stop and continue back to back, a failing tcsetattr,
memory running out before the console exists."""

import os
import signal
import time
import unittest

from pivrak_tests import proc
from pivrak_tests.player import GameTest, reach_play
from pivrak_tests.program import Script, preloaded, program_command, sanitized
from pivrak_tests.tmux import KEPT_TERMINAL_JOB, TmuxSession, is_raw, terminal_modes
from pivrak_tests.waiting import wait_for, wait_steady

PIPE_CAPACITY = 65536


class TerminationWhileAWriteIsBlocked(GameTest):
    def test_sigterm_ends_the_run_at_once_with_a_full_pipe(self):
        script = Script(
            "{ sh -c 'echo $$ > {dir}/pid; exec {program}'; echo $? > {dir}/status; } | sleep 600\n")
        with TmuxSession(command=script.command) as t:
            pid = int(script.read("pid"))
            tty = t.pane_tty()
            wait_for(lambda: is_raw(tty), "raw modes", 5.0)
            # Through the title and the prompt, then a step per key, each
            # printing its marks, until the pipe that nobody reads is full.
            t.send_bytes(b"xx" + b" " * 3000)
            # Full: it takes no more, short of its capacity by the pages' rests.
            wait_steady(lambda: proc.bytes_in_pipe(pid, 1), "a full pipe", 10.0, seconds=0.1,
                        accept=lambda waiting: waiting > PIPE_CAPACITY - 8192)
            start = time.monotonic()
            os.kill(pid, signal.SIGTERM)
            proc.wait_gone(pid, timeout=3.0)
            self.assertLess(time.monotonic() - start, 0.5, "slow to act on SIGTERM")
            self.assertEqual(int(script.read("status")), 128 + signal.SIGTERM)
            self.assertEqual(terminal_modes(tty), t.modes_before(), "terminal modes")


class StackOverflow(GameTest):
    def test_an_overflow_on_a_small_stack_gives_the_terminal_back(self):
        library = preloaded(self, "stack_overflow")
        # Ctrl+\ makes the preloaded read() recurse until the stack is gone.
        script = Script("ulimit -c 0\nulimit -s 148\nexec {program}\n", library)
        with TmuxSession(command=script.command) as t:
            reach_play(t)
            t.send_bytes(b"\x1c")
            self.assertEqual(t.wait_exit(), 128 + signal.SIGSEGV)
            self.assert_given_back(t)


class SignalsTheGameHasNoUseFor(GameTest):
    NAMES = ["SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGXFSZ",
             "SIGPWR", "SIGIO"]

    def test_each_gives_the_terminal_back_and_ends_the_run_as_it_would(self):
        numbers = [getattr(signal, name) for name in self.NAMES if hasattr(signal, name)]
        numbers += [signal.SIGRTMIN, signal.SIGRTMAX]
        for number in numbers:
            with self.subTest(signal=number), TmuxSession() as t:
                reach_play(t)
                os.kill(t.program_pid(), number)
                self.assertEqual(t.wait_exit(), 128 + number)
                self.assert_given_back(t)


class StopAndContinueBackToBack(GameTest):
    def test_the_later_continue_always_wins(self):
        with TmuxSession(job=KEPT_TERMINAL_JOB) as t:
            play = reach_play(t)
            pid = t.program_pid()
            # Mostly the kernel drops the stop for the continue; now and
            # then the game sees the stop first, and the continue must win.
            # Before the mend about one pair in fifty left the game stopped.
            for attempt in range(300):
                os.kill(pid, signal.SIGTSTP)
                os.kill(pid, signal.SIGCONT)
                try:
                    t.wait_until(lambda: proc.state(pid) != "T", "a continue", 0.3)
                except AssertionError:
                    self.fail(f"left stopped after try {attempt}")
            self.solve(t, play)
            self.assert_given_back(t)


class FailingTcsetattr(GameTest):
    def test_interrupted_mode_changes_are_made_again(self):
        library = preloaded(self, "tcsetattr_eintr")
        with TmuxSession(command=program_command(library)) as t:
            # Raw: the keys act at once.
            play = reach_play(t)
            self.solve(t, play)
            self.assert_given_back(t)


class OutOfMemoryBeforeTheConsole(GameTest):
    def test_the_report_stands_and_the_terminal_is_given_back(self):
        if sanitized():
            self.skipTest("the sanitizers' own allocator")
        library = preloaded(self, "large_allocations_fail")
        report = "Out of memory in module PIVRAK   at address "
        # The 64 KiB buffer of a redirected stream is the first large allocation.
        cases = [("output redirected", "exec {program} > {dir}/out\n"),
                 ("input redirected", "exec {program} < /dev/null\n")]
        for name, text in cases:
            with self.subTest(name):
                script = Script(text, library)
                with TmuxSession(command=script.command) as t:
                    self.assertEqual(t.wait_exit(), 0)
                    if name == "output redirected":
                        with open(script.file("out"), "rb") as f:
                            self.assertRegex(f.read().decode("ascii"),
                                             f"^\r\n{report}[0-9A-F]{{4}}:[0-9A-F]{{4}}\r\n$")
                    else:
                        t.wait_until(lambda: any(report in row for row in t.rows()),
                                     "the report")
                    self.assert_given_back(t)


if __name__ == "__main__":
    unittest.main()
