"""Every way out gives the terminal back as it was found; a stop gives it
back and a continue takes it again and repaints; a closed terminal ends the
run at once; waiting costs next to no CPU."""

import os
import signal
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import (FAREWELL, PLAY_END_CURSOR, PLAY_FAREWELL_ROW,
                                     PROMPT_END_CURSOR, PROMPT_FAREWELL_ROW, PROMPT_LINE,
                                     PROMPT_ROW,
                                     RESULT_ROW, SOLVED_END_CURSOR, TITLE_CURSOR,
                                     TITLE_END_CURSOR, TITLE_FAREWELL_ROW, TITLE_ROW, TITLE_ROWS,
                                     UPPER_MARK_ROW, Play, mark_row, played_rows,
                                     solving_keys)
from pivrak_tests.player import GameTest, reach_play, reach_prompt, reach_title, wait_play
from pivrak_tests.tmux import SHELL_JOB, TmuxSession

PHASES = ("title", "prompt", "play", "piped")


def reach(session, phase):
    """Brings the run to phase: "title", "prompt", "play", or "piped" (the
    title of a run whose keys come from a pipe: it waits in the read)."""
    if phase in ("title", "piped"):
        reach_title(session)
    elif phase == "prompt":
        reach_prompt(session)
    else:
        reach_play(session)


class OrdinaryEnds(GameTest):
    def test_every_ordinary_end_leaves_the_screen_and_gives_the_terminal_back(self):
        def quit_at_title(t):
            reach(t, "title")
            t.send_keys("q")

        def quit_at_prompt(t):
            reach(t, "prompt")
            t.send_keys("Q")

        def quit_in_play(t):
            reach(t, "play")
            t.send_keys("q")

        def solved(t):
            play = reach_play(t)
            t.send_text("".join(solving_keys(play, swap_keys="S")))

        def end_of_input(t):
            reach(t, "piped")
            t.end_input()

        cases = [
            # name, action, piped, rows that must stand at the end, cursor
            ("quit at the title", quit_at_title, False,
             {TITLE_ROW: TITLE_ROWS[0], TITLE_FAREWELL_ROW: FAREWELL, TITLE_FAREWELL_ROW + 1: ""},
             TITLE_END_CURSOR),
            ("quit at the prompt", quit_at_prompt, False,
             {PROMPT_ROW: PROMPT_LINE, PROMPT_FAREWELL_ROW: FAREWELL},
             PROMPT_END_CURSOR),
            ("quit in play", quit_in_play, False,
             {UPPER_MARK_ROW: mark_row(1), PLAY_FAREWELL_ROW: FAREWELL}, PLAY_END_CURSOR),
            ("solved", solved, False,
             {RESULT_ROW: "It took you :", RESULT_ROW + 1: "You Used :",
              RESULT_ROW + 2: "At the approx rate of :"}, SOLVED_END_CURSOR),
            ("end of piped input", end_of_input, True,
             {TITLE_ROW: TITLE_ROWS[0], TITLE_ROW + 2: TITLE_ROWS[2]}, TITLE_CURSOR),
        ]
        for name, action, piped, rows, cursor in cases:
            with self.subTest(name), TmuxSession(piped=piped) as t:
                action(t)
                self.assertEqual(t.wait_exit(), 0)
                for number, text in rows.items():
                    self.assertTrue(t.row(number).startswith(text),
                                    f"row {number}:\n{t.screen_dump()}")
                self.assertEqual(t.cursor(), (*cursor, True))
                self.assert_given_back(t)
                self.assert_pen_default(t)


class DeathBySignal(GameTest):
    CASES = [
        (signal.SIGTERM, "title"),
        (signal.SIGTERM, "prompt"),
        (signal.SIGTERM, "play"),
        (signal.SIGTERM, "piped"),
        (signal.SIGHUP, "prompt"),
        (signal.SIGHUP, "play"),
        (signal.SIGINT, "play"),
        (signal.SIGQUIT, "prompt"),
        # Sent from outside, a crash signal runs the same handler as a real crash.
        (signal.SIGSEGV, "play"),
        (signal.SIGSEGV, "title"),
        (signal.SIGBUS, "prompt"),
        (signal.SIGABRT, "piped"),
        (signal.SIGFPE, "play"),
        (signal.SIGILL, "title"),
    ]

    def test_terminal_given_back_and_death_by_the_same_signal(self):
        for number, phase in self.CASES:
            name = signal.Signals(number).name
            with self.subTest(signal=name, phase=phase), \
                    TmuxSession(piped=phase == "piped") as t:
                reach(t, phase)
                before = t.rows()
                os.kill(t.program_pid(), number)
                self.assertEqual(t.wait_exit(), 128 + number)
                self.assert_given_back(t)
                after = t.rows()
                # The screen stays as it was. The shell names the signal where
                # the game's cursor was given back, and on the title an "HE"
                # may have come between reading the screen and the signal:
                # both only append, and to the same row.
                changed = [row for row, (old, new) in enumerate(zip(before, after), start=1)
                           if new != old]
                self.assertLessEqual(len(changed), 1, t.screen_dump())
                for row in changed:
                    self.assertTrue(after[row - 1].startswith(before[row - 1]),
                                    f"row {row}:\n{t.screen_dump()}")
                self.assert_pen_default(t)


class StopAndContinue(GameTest):
    def stop(self, t):
        pid = t.program_pid()
        stops = t.stop_count()
        os.kill(pid, signal.SIGTSTP)
        t.wait_until(lambda: t.stop_count() == stops + 1, "the job to stop")
        self.assertEqual(proc.state(pid), "T")

    def assert_stopped_state(self, t, before):
        self.assertEqual(t.terminal_modes(), t.modes_before(), "modes while stopped")
        self.assertTrue(t.cursor()[2], "cursor hidden while stopped")
        self.assertEqual(t.rows(), before, "screen changed by the stop")
        self.assertTrue(t.pen_is_default(), "colours left set while stopped")

    def continue_and_check_repaint(self, t, before, typed=()):
        # Whatever ran meanwhile wrote over the screen: the program repaints
        # it all. Keys typed meanwhile were the shell's: they are dropped.
        t.scribble()
        if typed:
            t.send_keys(*typed)
        t.resume()
        t.wait_until(lambda: t.rows() == before, "the repaint after continuing", 3.0)
        t.wait_until(lambda: not t.cursor()[2], "the cursor to be hidden again", 3.0)

    def test_stop_gives_back_and_continue_takes_again_and_repaints(self):
        for phase in ("prompt", "play"):
            with self.subTest(phase=phase), TmuxSession(job=SHELL_JOB) as t:
                if phase == "prompt":
                    play = Play(*reach_prompt(t))
                else:
                    play = reach_play(t)
                before = t.rows()
                for _ in range(2):  # the second stop works as the first
                    self.stop(t)
                    self.assert_stopped_state(t, before)
                    self.continue_and_check_repaint(t, before, typed=("Space", "s", "x"))
                if phase == "prompt":
                    t.send_keys("x")
                    wait_play(t, play, "play")
                # Raw again: single keys act at once and are not echoed.
                self.solve(t, play)
                self.assert_given_back(t)

    def test_continue_while_waiting_for_piped_input_repaints(self):
        with TmuxSession(job=SHELL_JOB, piped=True) as t:
            reach(t, "piped")
            before = t.rows()
            self.stop(t)
            self.assert_stopped_state(t, before)
            self.continue_and_check_repaint(t, before)
            t.write_input(b"q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.row(TITLE_FAREWELL_ROW), FAREWELL)
            self.assert_given_back(t)

    def test_refused_stop_and_lone_continue_repaint_and_play_goes_on(self):
        # Without job control the kernel drops stop signals for the pane's
        # orphaned process group: the program must take the terminal again.
        with TmuxSession() as t:
            play = reach_play(t)
            expected = played_rows(play)
            for number in (signal.SIGTSTP, signal.SIGCONT):
                with self.subTest(signal=signal.Signals(number).name):
                    t.scribble()
                    os.kill(t.program_pid(), number)
                    t.wait_until(lambda: t.rows() == expected, "the repaint")
                    self.assertFalse(t.cursor()[2])
            self.solve(t, play)
            self.assert_given_back(t)


class ClosedTerminal(unittest.TestCase):
    def test_closing_the_terminal_ends_the_run_at_once(self):
        cases = [(how, phase, False) for how in ("kill-pane", "kill-window", "kill-server")
                 for phase in ("prompt", "play")]
        # Started under nohup the hang-up signal stays ignored: the dead
        # terminal alone must end the run, without spinning on it.
        cases += [("kill-server", phase, True) for phase in ("title", "prompt", "play")]
        for how, phase, ignore_hangup in cases:
            with self.subTest(how=how, phase=phase, ignore_hangup=ignore_hangup), \
                    TmuxSession(ignore_hangup=ignore_hangup) as t:
                reach(t, phase)
                pid = t.program_pid()
                t.close_terminal(how)
                proc.wait_gone(pid, timeout=3.0)


class IdleCost(unittest.TestCase):
    def test_waiting_costs_little_cpu(self):
        for phase in PHASES:
            with self.subTest(phase=phase), TmuxSession(piped=phase == "piped") as t:
                reach(t, phase)
                share = proc.cpu_share(t.program_pid(), seconds=2.0)
                self.assertLess(share, 0.10, f"{share:.0%} of a core while waiting")


if __name__ == "__main__":
    unittest.main()
