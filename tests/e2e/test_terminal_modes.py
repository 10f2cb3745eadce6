"""The modes the program gives its terminals while it runs, and what it does
to a terminal it does not draw on."""

import os
import signal
import unittest

import faults
import hostile
from tmuxdriver import TmuxSession

# What stty -a shows of the raw modes: keys one by one with nothing done to
# them, no echo, no signals from keys, output sent as written, 8-bit bytes.
RAW = ["-icanon", "-echo", "-echonl", "-isig", "-iexten", "-ignbrk", "-brkint", "-parmrk",
       "-istrip", "-inlcr", "-igncr", "-icrnl", "-ixon", "-ixoff", "-opost", "cs8", "-parenb",
       "min = 1", "time = 0"]


def stty_words(tty):
    """The flags of stty -a and its "name = value" settings."""
    text = hostile.modes(tty, "-a")
    return text.replace(";", " ").split() + [s.strip() for s in text.replace("\n", ";").split(";")]


class RawModes(unittest.TestCase):
    def assert_raw(self, tty):
        words = stty_words(tty)
        for flag in RAW:
            self.assertIn(flag, words, f"{flag} while the game runs")

    def test_the_modes_applied_are_the_raw_ones_and_given_back(self):
        with TmuxSession() as t:
            faults.reach_prompt(t)
            tty = hostile.pane_tty(t)
            self.assert_raw(tty)
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.modes_after(), t.modes_before())

    def test_keys_and_screen_on_two_terminals_both_go_raw_and_come_back(self):
        # The keys come from the terminal of a second session, where only a
        # sleep runs; the screen is the first.
        with TmuxSession(command="sleep 600") as keys:
            keys_tty = hostile.pane_tty(keys)
            keys_before = hostile.modes(keys_tty)
            with TmuxSession(command=f"{hostile.program_command()} < {keys_tty}") as t:
                t.wait_for_text(faults.TITLE_ROW, row=1)
                hostile.wait_for(lambda: hostile.is_raw(keys_tty), 5.0, "raw key terminal")
                self.assert_raw(keys_tty)
                self.assert_raw(hostile.pane_tty(t))
                # No Enter needed, and nothing echoed where the keys are typed.
                keys.send_keys("x")
                t.wait_until(lambda: faults.at_prompt(t), what="the start prompt")
                word, arrangement = faults.board(t)
                keys.send_keys("x")
                t.wait_until(lambda: faults.in_play(t, arrangement), what="play")
                keys.send_text(faults.solve_keys(arrangement, word))
                t.wait_for_text("Moves/Sec.", row=19)
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.modes_after(), t.modes_before())
                self.assertEqual(hostile.modes(keys_tty), keys_before)
                self.assertNotIn("x", "".join(keys.rows()))


class OutputRedirected(unittest.TestCase):
    def test_resize_and_continue_draw_nothing_and_the_game_goes_on(self):
        script = hostile.Script("echo $$ > {dir}/pid\nexec {program} > {dir}/out\n")
        with TmuxSession(command=script.command) as t:
            pid = int(script.read("pid"))
            tty = hostile.pane_tty(t)
            hostile.wait_for(lambda: hostile.is_raw(tty), 5.0, "raw modes")
            for number in (signal.SIGWINCH, signal.SIGCONT) * 5:
                os.kill(pid, number)
            t.resize(60, 20)
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
            with open(script.file("out"), "rb") as f:
                out = f.read()
            self.assertNotIn(b"\x1b", out)
            self.assertTrue(out.startswith(b"PIVRAK\r\n"), out)
            self.assertIn(b"QUITER!!!", out)
            self.assertEqual(t.modes_after(), t.modes_before())


if __name__ == "__main__":
    unittest.main()
