"""Memory that runs out at start, however early: an address-space limit swept
across the band where the program starts but cannot get far, every run ending
in the run-time error's report with status 0 and the terminal as it was. The
report written before any console exists ends however its output fares."""

import os
import resource
import subprocess
import unittest

from pivrak_tests.game_model import TITLE_ROWS, TITLE_STREAM
from pivrak_tests.program import binary, preload_environment, preloaded, sanitized
from pivrak_tests.ptys import Pty

REPORT = "Out of memory in module PIVRAK   at address [0-9A-F]{4}:[0-9A-F]{4}"
STEP_KIB = 4


def run_limited(limit_kib, stdout):
    """The program with its address space limited and no input; its return
    code and what it wrote to standard error."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    result = subprocess.run([binary()], stdin=subprocess.DEVNULL, stdout=stdout,
                            stderr=subprocess.PIPE, start_new_session=True, preexec_fn=limit,
                            timeout=10)
    return result.returncode, result.stderr


def loader_refused(limit_kib):
    """Below the program: the dynamic loader itself finds no room."""
    code, errors = run_limited(limit_kib, subprocess.DEVNULL)
    return code == 127 and b"PIVRAK" not in errors


class OutOfMemoryAtStart(unittest.TestCase):
    def setUp(self):
        if sanitized():
            self.skipTest("the sanitizers' own allocator")

    def lowest_start(self):
        """The lowest limit, in steps, at which the program itself starts."""
        low, high = 1024, 256 * 1024
        self.assertTrue(loader_refused(low) and not loader_refused(high))
        while high - low > STEP_KIB:
            middle = (low + high) // 2 // STEP_KIB * STEP_KIB
            low, high = (middle, high) if loader_refused(middle) else (low, middle)
        return high

    def test_every_limit_across_the_band_ends_in_the_report(self):
        limit = self.lowest_start()
        outputs = []
        while True:
            with self.subTest(limit_kib=limit):
                read_end, write_end = os.pipe()
                code, errors = run_limited(limit, write_end)
                os.close(write_end)
                with os.fdopen(read_end, "rb") as out:
                    output = out.read()
                self.assertEqual((code, errors), (0, b""))
            if output == TITLE_STREAM:  # room enough to play: the band is behind us
                break
            outputs.append(output)
            self.assertRegex(output.decode("latin-1"), f"^\r\n{REPORT}\r\n$")
            limit += STEP_KIB
        self.assertTrue(outputs, "no limit in the band")

    def test_on_a_terminal_the_report_stands_and_the_modes_are_given_back(self):
        limit = self.lowest_start()
        while True:
            with self.subTest(limit_kib=limit):
                terminal = Pty()
                self.addCleanup(terminal.close)
                found = terminal.modes()
                code, errors = run_limited(limit, terminal.slave)
                terminal.read_until_quiet(quiet=0.05)
                screen = "\n".join(terminal.rows())
                self.assertEqual((code, errors), (0, b""))
                self.assertEqual(terminal.modes(), found, "terminal modes")
                self.assertTrue(terminal.model.cursor_visible, "cursor hidden")
            if screen.startswith(TITLE_ROWS[0]):
                break
            self.assertRegex(screen, REPORT)
            limit += STEP_KIB


class ReportWithoutAConsole(unittest.TestCase):
    def test_the_line_is_written_once_and_ends_when_the_output_fails(self):
        if sanitized():
            self.skipTest("the sanitizers' own allocator")
        # The very first allocation fails: no console is ever made.
        failing = preloaded(self, "allocations_fail_from")
        stale = f"{failing}:{preloaded(self, 'writes_leave_eintr')}"
        for name, library, output in (("output fails", failing, "/dev/full"),
                                      ("errno left EINTR", stale, None)):
            with self.subTest(name):
                env = dict(os.environ, PIVRAK_FAIL_ALLOCATION_FROM="1",
                           **preload_environment(library))
                with open(output or os.devnull, "wb") as sink:
                    result = subprocess.run(
                        [binary()], stdin=subprocess.DEVNULL,
                        stdout=sink if output else subprocess.PIPE, stderr=subprocess.PIPE,
                        start_new_session=True, env=env, timeout=10)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                if output is None:
                    self.assertRegex(result.stdout.decode("latin-1"), f"^\r\n{REPORT}\r\n$")


if __name__ == "__main__":
    unittest.main()
