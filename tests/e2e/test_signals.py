"""Every way out gives the terminal back as it was found; a stop gives it
back and a continue takes it again and repaints; a closed terminal ends the
run at once; waiting costs next to no CPU."""

import os
import signal
import unittest

import faults
import game_model
from faults import Session

PHASES = ("title", "prompt", "play", "piped")


def reach(session, phase):
    """Brings the run to phase: "title", "prompt", "play", or "piped" (the
    title of a run whose keys come from a pipe: it waits in the read)."""
    if phase in ("title", "piped"):
        session.wait_for_text(faults.TITLE_ROW, row=1)
    elif phase == "prompt":
        faults.reach_prompt(session)
    else:
        faults.reach_play(session)


GivenBackChecks = faults.GivenBackChecks


class OrdinaryEnds(GivenBackChecks):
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
            word, arrangement = faults.reach_play(t)
            t.send_text(faults.solve_keys(arrangement, word))

        def end_of_input(t):
            reach(t, "piped")
            t.end_input()

        cases = [
            # name, action, piped, rows that must stand at the end, cursor
            ("quit at the title", quit_at_title, False,
             {1: "PIVRAK", 7: "QUITER!!!", 8: ""}, (9, 1)),
            ("quit at the prompt", quit_at_prompt, False,
             {10: " " + faults.PROMPT, 12: "QUITER!!!"}, (14, 1)),
            ("quit in play", quit_in_play, False,
             {13: faults.MARKS_AT_START, 17: "QUITER!!!"}, (19, 1)),
            ("solved", solved, False,
             {17: "It took you :", 18: "You Used :", 19: "At the approx rate of :"}, (21, 1)),
            ("end of piped input", end_of_input, True,
             {1: "PIVRAK", 3: "Use [SpaceBar] to move,"}, (6, 1)),
        ]
        for name, action, piped, rows, cursor in cases:
            with self.subTest(name), Session(piped=piped) as t:
                action(t)
                self.assertEqual(t.wait_exit(), 0)
                for number, text in rows.items():
                    self.assertTrue(t.row(number).startswith(text),
                                    f"row {number}:\n{t.screen_dump()}")
                self.assertEqual(t.cursor(), (*cursor, True))
                self.assert_given_back(t)
                self.assert_pen_default(t)


class DeathBySignal(GivenBackChecks):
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
            with self.subTest(signal=name, phase=phase), Session(piped=phase == "piped") as t:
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


class StopAndContinue(GivenBackChecks):
    def stop(self, t):
        pid = t.program_pid()
        stops = t.stop_count()
        os.kill(pid, signal.SIGTSTP)
        t.wait_until(lambda: t.stop_count() == stops + 1, what="the job to stop")
        self.assertEqual(faults.process_state(pid), "T")

    def assert_stopped_state(self, t, before):
        self.assertEqual(t.terminal_modes(), t.modes_before(), "modes while stopped")
        self.assertTrue(t.cursor()[2], "cursor hidden while stopped")
        self.assertEqual(t.rows(), before, "screen changed by the stop")
        self.assertTrue(t.pen_is_default(), "colours left set while stopped")

    def continue_and_check_repaint(self, t, before):
        # Whatever ran meanwhile wrote over the screen: the program repaints it all.
        t.scribble()
        t.resume()
        t.wait_until(lambda: t.rows() == before, timeout=3.0,
                     what="the repaint after continuing")
        t.wait_until(lambda: not t.cursor()[2], timeout=3.0,
                     what="the cursor to be hidden again")

    def test_stop_gives_back_and_continue_takes_again_and_repaints(self):
        for phase in ("prompt", "play"):
            with self.subTest(phase=phase), Session(job=True) as t:
                if phase == "prompt":
                    faults.reach_prompt(t)
                    word, arrangement = faults.board(t)
                else:
                    word, arrangement = faults.reach_play(t)
                before = t.rows()
                for _ in range(2):  # the second stop works as the first
                    self.stop(t)
                    self.assert_stopped_state(t, before)
                    self.continue_and_check_repaint(t, before)
                if phase == "prompt":
                    t.send_keys("x")
                    t.wait_until(lambda: faults.in_play(t, arrangement), what="play")
                # Raw again: single keys act at once and are not echoed.
                faults.solve(t, word, arrangement, self)
                self.assert_given_back(t)

    def test_continue_while_waiting_for_piped_input_repaints(self):
        with Session(job=True, piped=True) as t:
            reach(t, "piped")
            before = t.rows()
            self.stop(t)
            self.assert_stopped_state(t, before)
            self.continue_and_check_repaint(t, before)
            t.write_input(b"q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.row(7), "QUITER!!!")
            self.assert_given_back(t)

    def test_refused_stop_and_lone_continue_repaint_and_play_goes_on(self):
        # Without job control the kernel drops stop signals for the pane's
        # orphaned process group: the program must take the terminal again.
        with Session() as t:
            word, arrangement = faults.reach_play(t)
            expected = game_model.played_rows(game_model.Play(word, arrangement))
            for number in (signal.SIGTSTP, signal.SIGCONT):
                with self.subTest(signal=signal.Signals(number).name):
                    t.scribble()
                    os.kill(t.program_pid(), number)
                    t.wait_until(lambda: t.rows() == expected, what="the repaint")
                    self.assertFalse(t.cursor()[2])
            faults.solve(t, word, arrangement, self)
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
                    Session(ignore_hangup=ignore_hangup) as t:
                reach(t, phase)
                pid = t.program_pid()
                t.close_terminal(how)
                faults.wait_gone(pid, timeout=3.0)


class IdleCost(unittest.TestCase):
    def test_waiting_costs_little_cpu(self):
        for phase in PHASES:
            with self.subTest(phase=phase), Session(piped=phase == "piped") as t:
                reach(t, phase)
                share = faults.cpu_share(t.program_pid(), seconds=2.0)
                self.assertLess(share, 0.10, f"{share:.0%} of a core while waiting")


if __name__ == "__main__":
    unittest.main()
