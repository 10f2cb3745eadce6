"""Other programs that write to the same terminal or pipe as the game, through
the same open description (a shell's background job, the other side of a
pipeline): they lose nothing and do not die, however the game's writes meet
theirs, and no flag of that description is ever changed, not even by a
death in the middle of a write. Output that waits for a late reader all
arrives."""

import fcntl
import os
import signal
import subprocess
import tempfile
import time
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import (FAREWELL, PLAY_FAREWELL_ROW, TITLE_STREAM, Play,
                                     board_stream, play_stream, played_rows, read_board_stream)
from pivrak_tests.player import reach_play
from pivrak_tests.program import preloaded, start, wait_exit
from pivrak_tests.ptys import MODES, Pty
from pivrak_tests.waiting import wait_for, wait_steady

# The other writer's byte: a control that terminals and the model ignore,
# and that the game never writes.
OTHER = b"\x01"
OTHER_SIZE = 2_000_000


class Base(unittest.TestCase):
    def setUp(self):
        directory = tempfile.mkdtemp(prefix="pivrak-shared-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", directory]))
        self.big = os.path.join(directory, "big")
        with open(self.big, "wb") as f:
            f.write(OTHER * OTHER_SIZE)

    def other_writer(self, stdout):
        """cat of the big file, on the given descriptor: its description
        shared with the game's."""
        writer = subprocess.Popen(["cat", self.big], stdout=stdout, stderr=subprocess.PIPE)
        self.addCleanup(lambda: writer.poll() is None and writer.kill())
        return writer

    def assert_unharmed(self, writer, seen):
        _, errors = writer.communicate(timeout=20)
        self.assertEqual((writer.returncode, errors), (0, b""), "the other writer")
        self.assertEqual(seen, OTHER_SIZE, "the other writer's bytes that arrived")


class OnTheSameTerminal(Base):
    def test_a_writer_beside_the_game_loses_nothing(self):
        for mode, preload in MODES:
            with self.subTest(mode):
                terminal = Pty()
                self.addCleanup(terminal.close)
                game = start(terminal.slave, terminal.slave, preloaded(self, preload))
                self.addCleanup(lambda: game.poll() is None and game.kill())
                play = reach_play(terminal)
                writer = self.other_writer(terminal.slave)
                # A slow terminal, full most of the time: both writers wait on
                # it and are woken together, while every key makes a frame.
                steps = 0
                while writer.poll() is None:
                    terminal.type(b" ")
                    steps += 1
                    play.press(" ")
                    for _ in range(4):
                        terminal.read(0.001, most=512)
                terminal.read_until_quiet()
                terminal.type(b"q")
                self.assertEqual(wait_exit(game, 5.0), 0)
                terminal.read_until_quiet()
                self.assert_unharmed(writer, terminal.received.count(OTHER))
                # Every key was a frame, and every frame arrived.
                expected = played_rows(play)
                expected[PLAY_FAREWELL_ROW - 1] = FAREWELL
                self.assertEqual(terminal.rows(), expected, f"after {steps} steps")


class OnTheSamePipe(Base):
    def test_a_writer_beside_the_game_loses_nothing_and_late_output_all_arrives(self):
        reader, writer_end = os.pipe()
        with open(os.path.join(os.path.dirname(self.big), "keys"), "wb") as keys:
            keys.write(b"xx" + b" " * 100_000 + b"q")
        with open(keys.name, "rb") as keys:
            game = start(keys, writer_end)
        self.addCleanup(lambda: game.poll() is None and game.kill())
        writer = self.other_writer(writer_end)
        os.close(writer_end)
        # Nobody reads for a while: both writers wait on the full pipe.
        wait_steady(lambda: proc.bytes_waiting(reader), "a full pipe", 10.0, seconds=0.5)
        got = bytearray()
        with os.fdopen(reader, "rb") as out:
            while data := out.read1(1024):
                got += data
                time.sleep(0.0002)  # a slow reader: writers woken again and again
        self.assertEqual(game.wait(5), 0)
        self.assert_unharmed(writer, got.count(OTHER))
        stream = bytes(got).replace(OTHER, b"")
        board = read_board_stream(stream)
        self.assertIsNotNone(board, stream[:400])
        play = Play(*board)
        expected, _ = play_stream(play, b" " * 100_000 + b"q")
        self.assertEqual(stream, TITLE_STREAM + board_stream(play.word, play.shown) + expected)


class NoFlagChanged(Base):
    def test_a_death_in_the_middle_of_a_write_leaves_the_descriptions_flags(self):
        # Every write begins a second late: the signal comes inside one.
        library = preloaded(self, "slow_writes")
        for mode, preload in MODES:
            for number in (signal.SIGKILL, signal.SIGSEGV):
                with self.subTest(mode=mode, signal=signal.Signals(number).name):
                    terminal = Pty()
                    self.addCleanup(terminal.close)
                    mark = os.path.join(os.path.dirname(self.big), "writes")
                    env = {"PIVRAK_SLOW_WRITE_MARK": mark}
                    if preload is not None:
                        env["LD_PRELOAD"] = f"{library}:{preloaded(self, preload)}"
                    flags = fcntl.fcntl(terminal.slave, fcntl.F_GETFL)
                    game = start(terminal.slave, terminal.slave, library, env)
                    wait_for(lambda: os.path.exists(mark), "the first write", 5.0)
                    os.kill(game.pid, number)
                    self.assertEqual(wait_exit(game, 5.0), -number)
                    os.remove(mark)
                    self.assertEqual(fcntl.fcntl(terminal.slave, fcntl.F_GETFL), flags)


if __name__ == "__main__":
    unittest.main()
