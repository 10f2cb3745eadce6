"""Keys per second of the Windows build under wine: a paste of spaces in
play, drained by pivrak.exe, beside the same paste into a build that reads
the console's records one a call (pivrak_one_record.exe, the benchmark's
own). Each runs under wine in an 80 x 25 pty; the time is from the first
byte of the paste to the arrival of the farewell that its Q brings, and the
last screen is checked against the game model."""

import fcntl
import os
import select
import shutil
import statistics
import subprocess
import time

from games import PROMPT_KEY, TITLE_KEY
from pivrak_tests.game_model import (FAREWELL, PLAY_FAREWELL_ROW, Play, board_rows, played_rows,
                                     read_board, title_rows)
from pty_child import BenchError, PtyChild

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WINE_SCRIPT = os.path.join(SOURCE, "tests", "windows", "wine.sh")
TARGETS = ("pivrak", "pivrak_one_record")


class WineBuild:
    """The Windows build folder's two programs and its tests' wine prefix;
    None from find() where wine, the build or a cross compiler is missing."""

    def __init__(self, folder):
        self.folder = folder
        self.batched = os.path.join(folder, "app", "pivrak.exe")
        self.one_record = os.path.join(folder, "bench", "pivrak_one_record.exe")
        self.env = dict(os.environ, PIVRAK_WINEPREFIX=os.path.join(folder, "wineprefix"))

    @classmethod
    def find(cls, folder):
        if shutil.which("wine") is None or \
                not os.path.exists(os.path.join(folder, "CMakeCache.txt")):
            return None
        build = subprocess.run(["cmake", "--build", folder, "--target", *TARGETS],
                               capture_output=True, text=True)
        if build.returncode != 0:
            raise BenchError(f"building {' '.join(TARGETS)} failed:\n{build.stdout}{build.stderr}")
        subprocess.run([WINE_SCRIPT, "--prepare"], env=cls(folder).env, check=True)
        return cls(folder)

    def stop(self):
        subprocess.run([WINE_SCRIPT, "--stop"], env=self.env, check=False)


def paste_seconds(build, program, keys):
    """One game to play, then keys spaces and a Q written as fast as the pty
    takes them; the seconds until the farewell showed."""
    prefix = "PIVRAK_WINEPREFIX=" + build.env["PIVRAK_WINEPREFIX"]
    child = PtyChild([shutil.which("env"), prefix, WINE_SCRIPT, program])
    try:
        screen = child.screen
        child.pump_until(lambda: screen.screen() == title_rows(), 60, "the title under wine")
        child.write(TITLE_KEY)
        child.pump_until(lambda: read_board(screen.screen()) is not None, 30, "the board")
        play = Play(*read_board(screen.screen()))
        if screen.screen() != board_rows(play.word, play.arrangement):
            raise BenchError("the board is not the model's:\n" + "\n".join(screen.screen()))
        child.write(PROMPT_KEY)
        child.pump_until(lambda: screen.screen() == played_rows(play), 30, "the play loop")

        pasted = b" " * keys + b"Q"
        for _ in range(keys):
            play.press(" ")
        expected = played_rows(play)
        expected[PLAY_FAREWELL_ROW - 1] = FAREWELL
        started = time.perf_counter()
        feed(child, pasted)
        arrival = child.pump_until(lambda: screen.screen() == expected, 600, "the farewell")
        if child.finish(30) != 0:
            raise BenchError(f"{os.path.basename(program)} ended with an exit status not 0")
        return max(arrival - started, 1e-6)
    finally:
        child.stop()


def feed(child, data):
    """Writes data into the pty while reading what comes out, so that
    neither side blocks the other; the master is the harness's alone."""
    flags = fcntl.fcntl(child.fd, fcntl.F_GETFL)
    fcntl.fcntl(child.fd, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    try:
        view = memoryview(data)
        while view and not child.closed:
            readable, writable, _ = select.select([child.fd], [child.fd], [], 1)
            if readable:
                child._read_once(0)  # what came so far, without waiting
            if writable:
                try:
                    view = view[os.write(child.fd, view[:4096]):]
                except BlockingIOError:
                    pass
    finally:
        fcntl.fcntl(child.fd, fcntl.F_SETFL, flags)


def wine_figures(table, folder, keys, repeats, status):
    build = WineBuild.find(folder)
    if build is None:
        table.note(f"keys/s under wine skipped: no wine or no Windows build in {folder}")
        return
    try:
        status(f"under wine: a paste of {keys} spaces in play, {repeats}x each, "
               "batched and one record a call")
        batched = statistics.median(paste_seconds(build, build.batched, keys)
                                    for _ in range(repeats))
        single = statistics.median(paste_seconds(build, build.one_record, keys)
                                   for _ in range(repeats))
    finally:
        build.stop()
    rate, reference = (keys + 1) / batched, (keys + 1) / single
    # Every key's frame is drawn, one console call each; read a record a
    # call, each key costs its two records' reads besides.
    table.add(f"keys/s under wine, a paste of {keys}", f"{rate:,.0f}/s",
              f"one record a call {reference:,.0f}/s", ">= 4 x reference",
              rate >= 4 * reference)
    table.note(f"paste under wine: {batched:.3f} s batched, {single:.3f} s one record a call "
               f"(medians of {repeats}), from the first byte to the farewell; batched "
               f"{1000 * batched / (keys + 1):.2f} ms a key, its one drawing included")
