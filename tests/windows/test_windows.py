"""pivrak.exe under wine: in tmux at 80 x 25, in a console window of its own
on an X display, and with redirected streams.

wine's console on a terminal is not a Windows console in every respect; what
it cannot show is named in the tests that skip it, and a run on real Windows
must still show it:
- no buffer-size events when the terminal is resized;
- Ctrl+C turned into a signal by wine's terminal before the console sees it;
- Ctrl+\\ turned into SIGQUIT, on which wine ends the program and its console;
- Home and End (ESC [ 1 ~, ESC [ 4 ~ from tmux) arriving as empty key records.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from pivrak_tests.game_model import (DASH_ROW, FAREWELL, PLAY_FAREWELL_ROW, PLAY_ROW, PROMPT,
                                     PROMPT_FAREWELL_ROW, PROMPT_LINE, PROMPT_ROW, RESULT_ROW,
                                     SECONDS_ROW, TITLE_FAREWELL_ROW, TITLE_ROW, TITLE_ROWS,
                                     TITLE_STREAM, UNDERLINE_ROW, UPPER_MARK_ROW, Play,
                                     board_rows, mark_row, padded, play_row, played_rows,
                                     read_board, result_rows, solving_keys)
from pivrak_tests.player import results_up, title_up
from pivrak_tests.tmux import TmuxSession
from pivrak_tests.waiting import wait_for

BINARY = os.environ.get("PIVRAK_WINDOWS_BINARY", "")
WINE = os.environ.get("PIVRAK_WINE", "")
LINUX_BINARY = os.environ.get("PIVRAK_LINUX_BINARY", "")

STARTUP = 60.0  # wine's first start in a fresh prefix takes a while
STEP = 30.0  # the longest wait for one step on a loaded machine; most take milliseconds
# A paste in play: text of 8,192 keys, one in 8 a space that moves the cursor
# (a frame drawn), the rest letters that are no move. Under wine each console
# call is a round trip of 0.2 to 1.5 ms: the paste drains in 0.2 to 0.7 s,
# read a record a call (six calls a key) in 15 s or more.
PASTE = (b" " + b"x" * 7) * 1024
DRAIN = 5.0  # the longest wait for the paste to drain and its Q to end the run


def command():
    if not BINARY or not WINE:
        raise unittest.SkipTest("set PIVRAK_WINDOWS_BINARY and PIVRAK_WINE")
    return f"{shlex.quote(WINE)} {shlex.quote(BINARY)}"


def wait_rows(tmux, predicate, what, timeout=STEP):
    return tmux.wait_rows(predicate, what, timeout)


class InTmux(unittest.TestCase):
    def start(self, tmux):
        wait_rows(tmux, title_up, "the title", STARTUP)

    def test_title_board_reveal_solve_and_exact_report(self):
        with TmuxSession(command=command()) as tmux:
            self.start(tmux)
            tmux.send_keys("x")
            rows = wait_rows(tmux, lambda r: r[PROMPT_ROW - 1] == PROMPT_LINE, "the board")
            word, arrangement = read_board(rows)
            board = board_rows(word, arrangement)
            self.assertEqual(rows[UNDERLINE_ROW - 1], board[UNDERLINE_ROW - 1])
            self.assertEqual(rows[DASH_ROW - 1], board[DASH_ROW - 1])
            self.assertFalse(tmux.cursor()[2], "the cursor is hidden while the game runs")

            tmux.send_keys("y")  # the reveal, then the marks over the first pair
            wait_rows(tmux, lambda r: r[PLAY_ROW - 1] == play_row(arrangement)
                      and r[UPPER_MARK_ROW - 1] == mark_row(1), "the reveal")
            # Keys that are no move: a cursor key, a function key, Alt+S.
            tmux.send_keys("Up", "F1", "M-s", "Tab")
            keys = solving_keys(Play(word, arrangement), swap_keys="s")
            for key in keys:
                tmux.send_keys("Space" if key == " " else key)
            rows = wait_rows(tmux, results_up, "the results")
            self.assertEqual(rows[PLAY_ROW - 1], play_row(word))
            seconds = SECONDS_ROW.fullmatch(rows[RESULT_ROW - 1])
            self.assertIsNotNone(seconds, rows[RESULT_ROW - 1])
            self.assertEqual(rows[RESULT_ROW - 1:RESULT_ROW + 2],
                             result_rows(int(seconds.group(1)), len(keys)))
            self.assertEqual(tmux.wait_exit(STEP), 0)
            self.assertTrue(tmux.cursor()[2], "the cursor is shown again")
            self.assertEqual(tmux.modes_after(), tmux.modes_before())

    def start_play(self, tmux):
        """From the title to the marks over the first pair; the play as it stands."""
        self.start(tmux)
        tmux.send_keys("x")
        word, arrangement = read_board(wait_rows(
            tmux, lambda r: r[PROMPT_ROW - 1] == PROMPT_LINE, "the board"))
        tmux.send_keys("y")
        play = Play(word, arrangement)
        wait_rows(tmux, lambda r: r == played_rows(play), "the reveal")
        return play

    def test_quit_at_the_title(self):
        with TmuxSession(command=command()) as tmux:
            self.start(tmux)
            tmux.send_keys("Q")
            # wine's console counts the game alone (its terminal's shell is no
            # Windows process), but its window, one there even with the
            # prefix's X display at hand, is never shown, and the terminal
            # stays: no key is waited for.
            self.assertEqual(tmux.wait_exit(STEP), 0)
            self.assertEqual(tmux.row(TITLE_FAREWELL_ROW), FAREWELL)
            self.assertNotIn("press any key", tmux.pane_title())
            self.assertTrue(tmux.cursor()[2])
            self.assertEqual(tmux.modes_after(), tmux.modes_before())

    def test_a_long_paste_in_play_drains_and_its_q_ends_the_run(self):
        with TmuxSession(command=command()) as tmux:
            play = self.start_play(tmux)
            tmux.paste(PASTE + b"Q")
            for key in PASTE.decode():
                play.press(key)
            self.assertEqual(tmux.wait_exit(DRAIN), 0)
            expected = played_rows(play)
            expected[PLAY_FAREWELL_ROW - 1] = FAREWELL
            self.assertEqual(padded(tmux.rows()), expected)

    def test_keys_from_a_file_and_the_screen_on_the_console(self):
        keys = os.path.join(tempfile.mkdtemp(prefix="pivrak-windows-"), "keys")
        with open(keys, "wb") as f:
            f.write(b"xq")
        with TmuxSession(command=f"{command()} < {shlex.quote(keys)}") as tmux:
            self.assertEqual(tmux.wait_exit(STARTUP), 0)
            rows = padded(tmux.rows())
            self.assertEqual(rows[PROMPT_ROW - 1], PROMPT_LINE)
            self.assertEqual(rows[PROMPT_FAREWELL_ROW - 1], FAREWELL)
        shutil.rmtree(os.path.dirname(keys))

    def test_keys_from_the_console_and_printed_text_to_a_file(self):
        folder = tempfile.mkdtemp(prefix="pivrak-windows-")
        printed = os.path.join(folder, "printed")

        def text():
            # The shell in tmux makes the file as it starts the program.
            try:
                with open(printed, "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return b""

        with TmuxSession(command=f"{command()} > {shlex.quote(printed)}") as tmux:
            tmux.wait_until(lambda: text().startswith(TITLE_STREAM), "the title in the file",
                            STARTUP)
            tmux.send_keys("x")
            # The board reaches the file while the game waits for the next key.
            tmux.wait_until(lambda: PROMPT.encode() + b"\r\n" in text(), "the prompt in the file",
                            STEP)
            tmux.send_keys("q")
            self.assertEqual(tmux.wait_exit(STEP), 0)
            self.assertTrue(text().endswith(b"\r\n" + FAREWELL.encode() + b"\r\n\r\n"))
            self.assertEqual(tmux.modes_after(), tmux.modes_before())
        shutil.rmtree(folder)

    @unittest.skip("wine's console sends no buffer-size event when its terminal is resized")
    def test_resize_repaints(self):
        with TmuxSession(command=command(), width=60, height=20) as tmux:
            wait_rows(tmux, lambda r: r[TITLE_ROW - 1] == TITLE_ROWS[0], "the clipped title",
                      STARTUP)
            tmux.resize(80, 25)
            wait_rows(tmux, title_up, "the repainted title")

    def test_ctrl_c_never_ends_the_run(self):
        # Under wine it arrives as a control event and is dropped; the title
        # runs on to the board by itself.
        # wine leaves the terminal's signal keys on, so the signal would
        # reach the test's own shells too: the program runs as a job of its own.
        with TmuxSession(command="sh -mc " + shlex.quote(command())) as tmux:
            self.start(tmux)
            tmux.send_keys("C-c")
            wait_rows(tmux, lambda r: r[PROMPT_ROW - 1] == PROMPT_LINE, "the board")
            tmux.send_keys("C-c", "q")
            self.assertEqual(tmux.wait_exit(STEP), 0)
            self.assertEqual(tmux.row(PROMPT_FAREWELL_ROW), FAREWELL)

    @unittest.skip("wine's terminal turns Ctrl+C into a signal before the console sees it")
    def test_ctrl_c_is_a_key(self):
        # wine leaves the terminal's signal keys on, so the signal would
        # reach the test's own shells too: the program runs as a job of its own.
        with TmuxSession(command="sh -mc " + shlex.quote(command())) as tmux:
            self.start(tmux)
            tmux.send_keys("C-c")
            wait_rows(tmux, lambda r: r[PROMPT_ROW - 1] == PROMPT_LINE, "the board: Ctrl+C is any key")

    @unittest.skip("wine's terminal turns Ctrl+\\ into SIGQUIT, which ends the process at once")
    def test_ctrl_backslash_is_a_key(self):
        with TmuxSession(command="sh -mc " + shlex.quote(command())) as tmux:
            self.start(tmux)
            tmux.send_keys("C-\\")
            wait_rows(tmux, lambda r: r[PROMPT_ROW - 1] == PROMPT_LINE,
                      "the board: Ctrl+\\ is any key")

    @unittest.skip("wine delivers Home and End (ESC [ 1 ~, ESC [ 4 ~) as empty key records")
    def test_home_and_end_are_keys(self):
        with TmuxSession(command=command()) as tmux:
            self.start(tmux)
            tmux.send_keys("Home")
            wait_rows(tmux, lambda r: r[PROMPT_ROW - 1] == PROMPT_LINE, "the board: Home is any key")


HELD_TITLE = "PIVRAK - press any key to close"


class InAWindow(unittest.TestCase):
    """pivrak.exe in a console window of its own, as a desktop starts it, on
    the wine prefix's X display."""

    @classmethod
    def setUpClass(cls):
        command()
        if shutil.which("xdotool") is None:
            raise unittest.SkipTest("xdotool is not installed")
        display = subprocess.run([WINE, "--display"], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout.strip()
        if not display:
            raise unittest.SkipTest("the wine prefix has no X display (wine.sh --start-display, "
                                    "which needs Xvfb)")
        cls.env = dict(os.environ, DISPLAY=display)

    def windows(self, name):
        """The ids of the display's windows whose name matches name (a regex)."""
        found = subprocess.run(["xdotool", "search", "--name", name], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return found.stdout.split()

    def press(self, window, key):
        subprocess.run(["xdotool", "key", "--window", window, key], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    def test_a_window_of_its_own_keeps_the_last_screen_until_a_key(self):
        # What a Linux desktop runs for a double-clicked .exe (with /wait, so
        # that the game's end is seen), and wine's own console window.
        for launcher in (["start", "/wait", "/unix", BINARY], ["wineconsole", "pivrak.exe"]):
            with self.subTest(launcher=launcher[0]):
                game = subprocess.Popen([WINE, *launcher], cwd=os.path.dirname(BINARY),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                try:
                    window = wait_for(lambda: self.windows(r"pivrak\.exe$"), "the game's window",
                                      STARTUP)[0]
                    self.press(window, "q")  # at the title, or at whatever came since
                    wait_for(lambda: self.windows(HELD_TITLE) == [window],
                             "the window held, its title saying so", STEP)
                    self.assertIsNone(game.poll(), "the game waits for a key")

                    def press_and_wait():
                        # A key in the hold's first moments is taken for the
                        # game's and dropped: another follows until one ends it.
                        self.press(window, "x")
                        try:
                            game.wait(0.5)
                        except subprocess.TimeoutExpired:
                            pass

                    wait_for(lambda: game.poll() is not None, "the end at a key", STEP,
                             step=press_and_wait)
                    self.assertEqual(game.returncode, 0)
                    wait_for(lambda: not self.windows("pivrak"), "the window closed", STEP)
                finally:
                    if game.poll() is None:
                        game.kill()
                        game.wait()


def run(binary, stdin_bytes, wine=False):
    argv = [WINE, binary] if wine else [binary]
    done = subprocess.run(argv, input=stdin_bytes, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=STARTUP)
    return done.returncode, done.stdout


def deterministic(transcript):
    """The transcript with the drawn word and its arrangement (and their lengths) taken out."""
    transcript = re.sub(rb"(Your Word is: |The scrambled word is: )[^\r]+", rb"\1WORD", transcript)
    return re.sub(rb"-{2,}", b"--", transcript)


class Redirected(unittest.TestCase):
    def setUp(self):
        command()

    def test_transcripts_match_the_linux_build(self):
        if not LINUX_BINARY:
            self.skipTest("set PIVRAK_LINUX_BINARY to the Linux build's pivrak")
        # Quit at the title, the end of input at the title, and a game quit
        # at the start prompt after a key at the title (whose word is drawn):
        # Ctrl+Z and NUL are keys too, in binary.
        for keys in (b"Q", b"q", b"", b"xq", b"\x1aQ", b"\x00q", b"\rQ"):
            with self.subTest(keys=keys):
                status, windows = run(BINARY, keys, wine=True)
                linux_status, linux = run(LINUX_BINARY, keys)
                self.assertEqual((status, linux_status), (0, 0))
                self.assertEqual(deterministic(windows), deterministic(linux))
                self.assertIn(b"\r\n", windows)

    def test_a_closed_output_pipe_ends_the_run_quietly(self):
        reader, writer = os.pipe()
        os.close(reader)
        process = subprocess.Popen([WINE, BINARY], stdin=subprocess.PIPE, stdout=writer,
                                   stderr=subprocess.DEVNULL)
        os.close(writer)
        try:
            process.stdin.write(b"x")  # past the title: the board is written, and fails
            process.stdin.close()
        except BrokenPipeError:
            pass
        self.assertEqual(process.wait(timeout=STARTUP), 0)


if __name__ == "__main__":
    unittest.main()
