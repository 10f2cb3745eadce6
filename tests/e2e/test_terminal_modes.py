"""The modes the program gives its terminals while it runs, and what it does
to a terminal it does not draw on."""

import os
import signal
import unittest

from pivrak_tests.game_model import FAREWELL, TITLE_ROWS, Play
from pivrak_tests.player import GameTest, reach_prompt, reach_title, wait_play
from pivrak_tests.program import Script, program_command
from pivrak_tests.tmux import TmuxSession, is_raw, terminal_modes
from pivrak_tests.waiting import wait_for

# What stty -a shows of the raw modes: keys one by one with nothing done to
# them, no echo, no signals from keys, output sent as written, 8-bit bytes.
RAW = ["-icanon", "-echo", "-echonl", "-isig", "-iexten", "-ignbrk", "-brkint", "-parmrk",
       "-istrip", "-inlcr", "-igncr", "-icrnl", "-ixon", "-ixoff", "-opost", "cs8", "-parenb",
       "min = 1", "time = 0"]


def stty_words(tty):
    """The flags of stty -a and its "name = value" settings."""
    text = terminal_modes(tty, "-a")
    return text.replace(";", " ").split() + [s.strip() for s in text.replace("\n", ";").split(";")]


class RawModes(GameTest):
    def assert_raw(self, tty):
        words = stty_words(tty)
        for flag in RAW:
            self.assertIn(flag, words, f"{flag} while the game runs")

    def test_the_modes_applied_are_the_raw_ones_and_given_back(self):
        with TmuxSession() as t:
            reach_prompt(t)
            tty = t.pane_tty()
            self.assert_raw(tty)
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.modes_after(), t.modes_before())

    def test_keys_and_screen_on_two_terminals_both_go_raw_and_come_back(self):
        # The keys come from the terminal of a second session, where only a
        # sleep runs; the screen is the first.
        with TmuxSession(command="sleep 600") as keys:
            keys_tty = keys.pane_tty()
            keys_before = terminal_modes(keys_tty)
            with TmuxSession(command=f"{program_command()} < {keys_tty}") as t:
                reach_title(t)
                wait_for(lambda: is_raw(keys_tty), "raw key terminal", 5.0)
                self.assert_raw(keys_tty)
                self.assert_raw(t.pane_tty())
                # No Enter needed, and nothing echoed where the keys are typed.
                play = Play(*reach_prompt(t, keys=keys))
                keys.send_keys("x")
                wait_play(t, play, "play")
                self.solve(t, play, keys=keys)
                self.assertEqual(t.modes_after(), t.modes_before())
                self.assertEqual(terminal_modes(keys_tty), keys_before)
                self.assertNotIn("x", "".join(keys.rows()))


class OutputRedirected(unittest.TestCase):
    def test_resize_and_continue_draw_nothing_and_the_game_goes_on(self):
        script = Script("echo $$ > {dir}/pid\nexec {program} > {dir}/out\n")
        with TmuxSession(command=script.command) as t:
            pid = int(script.read("pid"))
            tty = t.pane_tty()
            wait_for(lambda: is_raw(tty), "raw modes", 5.0)
            for number in (signal.SIGWINCH, signal.SIGCONT) * 5:
                os.kill(pid, number)
            t.resize(60, 20)
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
            with open(script.file("out"), "rb") as f:
                out = f.read()
            self.assertNotIn(b"\x1b", out)
            self.assertTrue(out.startswith(TITLE_ROWS[0].encode() + b"\r\n"), out)
            self.assertIn(FAREWELL.encode(), out)
            self.assertEqual(t.modes_after(), t.modes_before())


if __name__ == "__main__":
    unittest.main()
