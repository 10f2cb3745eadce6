"""Output that is not read, then a signal. The program ends at once all the
same, and the terminal, once it reads again, ends up whole: the last screen,
the cursor shown at the console's place, the colours reset, no sequence left
open for the shell's next byte. A crash puts the cursor at the console's
place too, and cancels a frame it cut short. A signal is acted on however
it meets a blocking write to a pipe that nobody reads. The writer that
finishes the frame outlives the session's end: the program may lead its
session, or run under a leader that ends with it, and the terminal's
foreground group is hung up then.

The terminal is a pty that the test holds itself, so that it can stop
reading and play every byte into the terminal model afterwards."""

import itertools
import os
import shutil
import signal
import tempfile
import threading
import time
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import (FAREWELL_STREAM, MARK, PIECE, PLAY_COLUMN, PLAY_CURSOR,
                                     TITLE_STREAM, Play, board_stream, play_stream, played_rows,
                                     read_board_stream, stream_lines)
from pivrak_tests.player import is_played_screen, reach_play
from pivrak_tests.program import SESSIONS, preloaded, start, wait_exit
from pivrak_tests.ptys import MODES, Pty
from pivrak_tests.terminal_model import ScreenModel
from pivrak_tests.waiting import wait_for, wait_steady


class Base(unittest.TestCase):
    def terminal(self):
        terminal = Pty()
        self.addCleanup(terminal.close)
        return terminal

    def start(self, stdin, stdout, library=None, env=None, **options):
        process = start(stdin, stdout, library, env, **options)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def assert_whole(self, terminal, screen_ok):
        """What the terminal shows once it has read everything."""
        terminal.read_until_quiet()
        self.assertTrue(screen_ok(terminal.rows()), terminal.dump())
        self.assertEqual(terminal.cursor(), (PLAY_CURSOR, True), "the cursor")
        self.assertTrue(terminal.model.pen_default, "colours left set")
        self.assertFalse(terminal.model.in_sequence, "a sequence left open")

    def assert_nothing_left(self, process, timeout):
        wait_for(lambda: proc.session_members(process.session) == [],
                 "every process of the run to end", timeout)


class EndAfterAStall(Base):
    def test_a_termination_ends_at_once_and_the_terminal_ends_up_whole(self):
        for mode, preload in MODES:
            for session in SESSIONS:
                for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                    with self.subTest(mode=mode, session=session,
                                      signal=signal.Signals(number).name):
                        self.end_after_a_stall(preloaded(self, preload), session, number)

    def end_after_a_stall(self, library, session, number):
        terminal = self.terminal()
        process = self.start(terminal.slave, terminal.slave, library, session=session)
        play = reach_play(terminal)
        terminal.stall()
        os.kill(process.pid, number)
        self.assertEqual(wait_exit(process, 1.0), -number)
        self.assert_whole(terminal, lambda screen: is_played_screen(play, screen))
        self.assert_nothing_left(process, 3.0)

    def test_a_termination_during_a_stop_that_waits_for_the_terminal(self):
        # Another writer fills the terminal while the game waits for a key:
        # the stop's give-back waits for it (the modes go back after it), a
        # termination does not.
        terminal = self.terminal()
        found = terminal.modes()
        process = self.start(terminal.slave, terminal.slave)
        play = reach_play(terminal)
        terminal.fill()  # bytes that the model does not show
        os.kill(process.pid, signal.SIGTSTP)
        wait_for(lambda: proc.waits_to_write(process.pid) is not False,
                 "the give-back to wait for the terminal", 3.0)
        os.kill(process.pid, signal.SIGTERM)
        self.assertEqual(wait_exit(process, 1.0), -signal.SIGTERM)
        self.assertEqual(terminal.modes(), found, "the modes given back")
        self.assert_whole(terminal, lambda screen: screen == played_rows(play))
        self.assert_nothing_left(process, 3.0)

    def test_the_writer_left_behind_ends_on_a_hang_up_or_in_a_bounded_time(self):
        for ending, session in (("hang-up", SESSIONS[0]), ("time", SESSIONS[0]),
                                ("hang-up", SESSIONS[1]), ("time", SESSIONS[2])):
            with self.subTest(ending=ending, session=session):
                terminal = self.terminal()
                process = self.start(terminal.slave, terminal.slave, session=session)
                reach_play(terminal)
                terminal.stall()
                os.kill(process.pid, signal.SIGTERM)
                wait_exit(process, 1.0)
                self.assertNotEqual(proc.session_members(process.session), [],
                                    "nothing left to finish the frame")
                if ending == "hang-up":
                    terminal.hang_up()
                    self.assert_nothing_left(process, 2.0)
                else:
                    started = time.monotonic()
                    self.assert_nothing_left(process, 15.0)
                    self.assertGreater(time.monotonic() - started, 5.0, "gave up early")


class NoChild(Base):
    """No process can be made (fork fails): what the terminal takes in a
    short wait is all that goes, and the program still ends at once."""

    def libraries(self, preload):
        return [library for library in (preloaded(self, "fork_fails"), preloaded(self, preload))
                if library is not None]

    def test_a_termination_on_a_terminal_that_reads_gives_it_back(self):
        for mode, preload in MODES:
            with self.subTest(mode):
                terminal = self.terminal()
                process = self.start(terminal.slave, terminal.slave, self.libraries(preload))
                play = reach_play(terminal)
                os.kill(process.pid, signal.SIGTERM)
                self.assertEqual(wait_exit(process, 1.0), -signal.SIGTERM)
                self.assert_whole(terminal, lambda screen: screen == played_rows(play))

    def test_a_termination_on_a_terminal_that_takes_nothing_ends_at_once(self):
        for mode, preload in MODES:
            with self.subTest(mode):
                terminal = self.terminal()
                found = terminal.modes()
                process = self.start(terminal.slave, terminal.slave, self.libraries(preload))
                reach_play(terminal)
                terminal.stall()
                os.kill(process.pid, signal.SIGTERM)
                self.assertEqual(wait_exit(process, 1.0), -signal.SIGTERM)
                self.assertEqual(terminal.modes(), found, "the modes given back")
                self.assert_nothing_left(process, 1.0)


class Crash(Base):
    def test_a_crash_in_play_shows_the_cursor_at_the_consoles_place(self):
        # Through standard output's own description too: the restore is
        # written there when the terminal takes output.
        for (mode, preload), number in itertools.product(
                MODES, (signal.SIGSEGV, signal.SIGBUS, signal.SIGTERM)):
            with self.subTest(mode=mode, signal=signal.Signals(number).name):
                terminal = self.terminal()
                process = self.start(terminal.slave, terminal.slave, preloaded(self, preload))
                play = reach_play(terminal)
                os.kill(process.pid, number)
                self.assertEqual(wait_exit(process, 2.0), -number)
                self.assert_whole(terminal, lambda screen: screen == played_rows(play))
                self.assertNotIn(b"\x18", terminal.received, "a CAN where nothing was cut")

    def test_a_frame_cut_short_is_cancelled_by_a_crash_and_finished_by_a_termination(self):
        # Writes of at most four bytes, each after a pause: a step's frame
        # takes several, and the signal comes while the program waits to
        # write the next piece, after a first one went out. The pause is
        # short until play, then long for the step alone, so that a loaded
        # machine cannot finish the frame before the signal lands; short
        # again after it, for what is left to write.
        library = preloaded(self, "slow_writes")
        folder = tempfile.mkdtemp(prefix="pivrak-stall-")
        self.addCleanup(shutil.rmtree, folder, True)
        mark, delay = os.path.join(folder, "writes"), os.path.join(folder, "delay")
        env = {"PIVRAK_SLOW_WRITE_MS": "20", "PIVRAK_SLOW_WRITE_BYTES": "4",
               "PIVRAK_SLOW_WRITE_MARK": mark, "PIVRAK_SLOW_WRITE_MS_FILE": delay}

        def pause_writes(milliseconds):
            with open(delay + ".new", "w") as f:
                f.write(str(milliseconds))
            os.replace(delay + ".new", delay)

        def waits_to_write():
            with open(mark, "rb") as f:
                return f.read().endswith(b"b")

        for number in (signal.SIGSEGV, signal.SIGTERM):
            with self.subTest(signal=signal.Signals(number).name):
                pause_writes(20)
                terminal = self.terminal()
                process = self.start(terminal.slave, terminal.slave, library, env)
                play = reach_play(terminal)
                before = len(terminal.received)
                pause_writes(500)
                terminal.type(b" ")
                terminal.wait_until(lambda: len(terminal.received) > before and waits_to_write(),
                                    "the step's first piece out and the next one waiting")
                os.kill(process.pid, number)
                pause_writes(20)
                self.assertEqual(wait_exit(process, 2.0), -number)
                play.press(" ")
                terminal.read_until_quiet()
                cut = terminal.received.find(b"\x18", before)
                if number == signal.SIGSEGV:
                    self.assertGreater(cut, before, "no CAN before the restore")
                    self.assertEqual(terminal.received.count(b"\x18"), 1)
                    model = ScreenModel()
                    model.feed(terminal.received[:cut])
                    self.assertNotEqual(model.screen(), played_rows(play), "the frame was whole")
                    self.assert_whole(terminal, lambda screen: is_played_screen(play, screen))
                else:
                    self.assertEqual(cut, -1, "a CAN where the frame could be finished")
                    self.assert_whole(terminal, lambda screen: screen == played_rows(play))


class SignalsWhileAPipeIsFull(Base):
    """Keys from a terminal (so that signals are caught), output to a pipe."""

    def test_a_termination_that_comes_just_before_a_blocked_write(self):
        # Each write begins late: a signal in that time comes after the
        # program's last look at its signals, and the write then meets a
        # pipe that is full.
        library = preloaded(self, "slow_writes")
        mark = os.path.join(tempfile.mkdtemp(prefix="pivrak-stall-"), "writes")
        self.addCleanup(shutil.rmtree, os.path.dirname(mark), True)
        keys = self.terminal()
        reader, writer = os.pipe()
        self.addCleanup(os.close, reader)
        process = self.start(keys.slave, writer, library,
                             {"PIVRAK_SLOW_WRITE_MS": "300", "PIVRAK_SLOW_WRITE_MARK": mark})
        os.close(writer)
        keys.type(b"xx" + b" " * 3000)  # more output than the pipe holds

        def writes():
            with open(mark, "rb") as f:
                return f.read()

        def blocked():
            waiting = proc.bytes_waiting(reader)
            return waiting if waiting and writes().endswith(b"e") else 0

        wait_steady(blocked, "a write that waits for the full pipe", 15.0, seconds=0.2)
        # A resize cuts that write short; the rest is written anew, late.
        os.truncate(mark, 0)
        os.kill(process.pid, signal.SIGWINCH)
        wait_for(lambda: writes() == b"b", "the next write to begin", 5.0)
        os.kill(process.pid, signal.SIGTERM)
        self.assertEqual(wait_exit(process, 1.0), -signal.SIGTERM)

    def test_signals_that_cut_writes_short_lose_and_repeat_nothing(self):
        # With keys from a terminal, play prints its marks on every pass:
        # the pipe gets a stream of passes, one write after another, each
        # begun late, while resizes keep cutting writes short.
        library = preloaded(self, "slow_writes")
        keys = self.terminal()
        reader, writer = os.pipe()
        process = self.start(keys.slave, writer, library, {"PIVRAK_SLOW_WRITE_MS": "20"})
        os.close(writer)
        got = bytearray()
        arrived = threading.Condition()

        def read():
            with os.fdopen(reader, "rb") as out:
                while data := out.read1(65536):
                    with arrived:
                        got.extend(data)
                        arrived.notify_all()

        def resize():
            while process.poll() is None:
                os.kill(process.pid, signal.SIGWINCH)
                time.sleep(0.03)

        threads = [threading.Thread(target=work, daemon=True) for work in (read, resize)]
        for thread in threads:
            thread.start()
        keys.type(b"x")
        with arrived:
            self.assertTrue(arrived.wait_for(lambda: read_board_stream(got), 10), bytes(got))
            play = Play(*read_board_stream(got))
        blanks = stream_lines(*[" " * (PLAY_COLUMN + len(play.word))] * 2)
        steps = 30
        keys.type(b"x")
        for step in range(steps):
            keys.type(b" ")
            # Each step written before the next key comes: a write of its
            # own for the resizes to cut.
            with arrived:
                self.assertTrue(arrived.wait_for(lambda: got.count(blanks) > step, 10),
                                f"step {step + 1} never written")
        keys.type(b"q")
        self.assertEqual(wait_exit(process, 10.0), 0)
        for thread in threads:
            thread.join(5)
        # The title's row may have got a piece before the key was read.
        pieces = len(got[len(TITLE_STREAM):].split(b"Your")[0]) // len(PIECE)
        head = TITLE_STREAM + PIECE.encode() * pieces + board_stream(play.word, play.shown)
        marks = stream_lines(MARK, MARK)
        reveal = play_stream(play.copy(), b"")[0][:-len(marks)]
        self.assertEqual(bytes(got[:len(head) + len(reveal)]), head + reveal)
        # Then pass after pass: the marks, and a step's blanks after them.
        at, seen = len(head) + len(reveal), 0
        while got.startswith(marks, at):
            at += len(marks)
            if got.startswith(blanks, at):
                at += len(blanks)
                seen += 1
        self.assertEqual(bytes(got[at:]), FAREWELL_STREAM, f"the stream broke after {at} bytes")
        self.assertEqual(seen, steps, "steps lost or repeated")


if __name__ == "__main__":
    unittest.main()
