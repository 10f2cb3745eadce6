"""Hostile input never crashes or hangs the program and never leaks a byte
of an escape sequence as a key: nothing but Q, q, S, s and the space bar
themselves may quit, exchange or step. From the terminal, and through
redirected standard input, where every byte is a key.

After each piece of input the test waits until the program has read all of
it and waits for its next key with nothing left to do (its 25 ms wait for
the rest of a sequence over), so that whatever the input did is on the
screen."""

import random
import subprocess
import unittest

from pivrak_tests import proc
from pivrak_tests.game_model import (BOARD_STREAM, FAREWELL, FAREWELL_STREAM, PLAY_FAREWELL_ROW,
                                     UPPER_MARK_ROW, Play, mark_row, padded, played_rows,
                                     read_board)
from pivrak_tests.player import GameTest, at_prompt, reach_play, reach_prompt, reach_title
from pivrak_tests.program import binary
from pivrak_tests.tmux import TmuxSession

E = b"\x1b"
# Every byte value but the keys that act.
INERT_BYTES = bytes(b for b in range(256) if b not in b"QqSs ")

# Each entry is whole: one key that none of Q, q, S, s and the space bar is,
# or a sequence that is no key at all. Many hold those letters or a blank.
SEQUENCES = [
    # Function keys in their many forms: xterm's F2 is ESC O Q, F4 ESC O S.
    ("F1 to F4, SS3", E + b"OP" + E + b"OQ" + E + b"OR" + E + b"OS"),
    ("F2 and F4 with modifiers", E + b"[1;2Q" + E + b"[1;5Q" + E + b"[1;3S" + E + b"[1;8S"),
    ("F2 with Shift, old xterm", E + b"O2Q"),
    ("F2 and Ctrl+F4, vt220", E + b"[12~" + E + b"[14;5~"),
    ("Alt with F2 and Shift+F4", E + E + b"OQ" + E + E + b"[1;2S"),
    ("keypad 1 and 3, application mode", E + b"Oq" + E + b"Os"),
    ("Linux console F1 to F5", b"".join(E + b"[[" + bytes([c]) for c in b"ABCDE")),
    ("rxvt Ctrl and Shift forms", E + b"[12^" + E + b"[14$" + E + b"[2@" + E + b"Oa" + E + b"[a"),
    ("cursor keys", E + b"[A" + E + b"OB" + E + b"[1;5C" + E + b"[1;2D"),
    ("Alt+Q", E + b"Q"),
    ("Alt+q", E + b"q"),
    ("Alt+S", E + b"S"),
    ("Alt+s", E + b"s"),
    ("Alt+Space", E + b" "),
    # Other encodings of the acting keys themselves, by other keyboard modes.
    ("kitty keys q, s, Q, space", E + b"[113u" + E + b"[115;5u" + E + b"[81;2u" + E + b"[32u"),
    ("modifyOtherKeys q, S, space", E + b"[27;5;113~" + E + b"[27;2;83~" + E + b"[27;1;32~"),
    # Ctrl+Delete as st sends it: a whole sequence, since the program never
    # turns on the mouse reports that begin the same way.
    ("Ctrl+Delete, st", E + b"[M" + E + b"[M"),
    # Reports a terminal sends: mice, focus, paste brackets, answers.
    ("SGR mouse", E + b"[<0;81;83M" + E + b"[<0;115;32m"),
    ("focus in and out", E + b"[I" + E + b"[O"),
    ("empty bracketed paste", E + b"[200~" + E + b"[201~"),
    ("cursor position report", E + b"[24;80R" + E + b"[1;1R"),
    ("device attributes", E + b"[?1;2c" + E + b"[>0;136;0c" + E + b"[?12$y"),
    ("intermediates: blank q, blank S", E + b"[1 q" + E + b"[2 S"),
    # Invalid UTF-8, and valid characters that only look like the keys.
    ("overlong q, s, S, Q, space", b"\xc1\xb1\xc1\xb3\xc1\x93\xc1\x91\xc0\xa0"
                                   b"\xe0\x81\xb1\xf0\x80\x81\xb3"),
    ("lone continuation bytes", bytes(range(0x80, 0xC0))),
    ("bytes that never start UTF-8", b"\xc0\xc1\xf5\xf6\xf7\xf8\xfb\xfc\xfd\xfe\xff"),
    ("surrogates and beyond U+10FFFF", b"\xed\xa0\x80\xed\xbf\xbf\xf4\x90\x80\x80"),
    ("cut UTF-8 before a sequence", b"\xe2\x82" + E + b"OQ" + b"\xf0\x9f\x98" + E + b"[12~"),
    ("Alt with invalid UTF-8", E + b"\xc1\xb1" + E + b"\x80"),
    ("fullwidth Q, q, S, s, ideographic space", "\uff31\uff51\uff33\uff53\u3000".encode()),
    ("no-break space", b"\xc2\xa0"),
    # Runs of Esc.
    ("1000 Esc", E * 1000),
    ("1001 Esc", E * 1001),
    ("Esc run into F2", E * 99 + b"OQ" + E * 100 + b"OQ"),
    # Longer than any key sequence: the whole sequence must still go.
    ("CSI of 60 parameters ending in q", E + b"[" + b"1;" * 60 + b"q"),
    ("CSI of 100 digits ending in S", E + b"[" + b"1" * 100 + b"S"),
    ("CSI of 40 blanks ending in q", E + b"[" + b" " * 40 + b"q"),
    ("CSI of 2000 bytes ending in s", E + b"[" + b"0;" * 1000 + b"s"),
    ("SS3 of 40 digits ending in Q", E + b"O" + b"1" * 40 + b"Q"),
    # Cut short: the rest never comes, and the next real key still counts.
    ("cut CSI", E + b"["),
    ("cut CSI with parameters", E + b"[1;5"),
    ("cut SS3 with parameters", E + b"O1;"),
    ("cut Linux console key", E + b"[["),
    ("cut UTF-8", b"\xf0\x9f\x98"),
    ("Esc Esc", E + E),
]


def send_in_pieces(session, data, piece=128):
    """Whole two-byte pairs per piece, each read before the next comes:
    where the program's reads of a long burst end is then no matter (that
    case has a test of its own)."""
    for start in range(0, len(data), piece):
        session.send_settled(data[start:start + piece])


def reach(session, place):
    """The run at the title, the prompt or in play; the Play of the board
    once it is known."""
    if place == "title":
        reach_title(session)
        return None
    if place == "prompt":
        return Play(*reach_prompt(session))
    return reach_play(session)


def settle_into_play(session, play):
    """After input sent at the title or the prompt: play, started by that
    input or by a harmless key. Gives the Play."""
    session.settle()
    rows = padded(session.rows())
    if play is None:
        board = read_board(rows, at_prompt=False)
        if board is None:
            raise AssertionError(f"no board; {session.screen_dump()}")
        play = Play(*board)
    if at_prompt(rows):
        session.send_settled(b"x")  # x acts nowhere but at the title and the prompt
    return play


class HostileTerminalInput(GameTest):
    def assert_untouched_then_solve(self, t, play, what):
        t.settle()
        self.assertTrue(t.shows(played_rows(play)), f"{what} acted; {t.screen_dump()}")
        self.solve(t, play)

    def test_sequences_in_play_never_act(self):
        leaked = []
        pending = list(SEQUENCES)
        while pending:
            # A fresh run after each sequence that acted, for the rest.
            with TmuxSession() as t:
                play = reach_play(t)
                pid = t.program_pid()
                while pending:
                    name, data = pending.pop(0)
                    t.send_settled(data)
                    if proc.gone(pid):
                        leaked.append(f"{name} (ended the program)")
                        break
                    if not t.shows(played_rows(play)):
                        leaked.append(name)
                        break
                else:
                    # Nothing acted, and every real key after all that counts.
                    self.solve(t, play)
        self.assertEqual(leaked, [], "sequences that quit, exchanged or stepped")

    def test_a_space_right_after_st_ctrl_delete_steps(self):
        # Sent as one burst, as a fast typist's keys arrive: the space must
        # not be taken for the rest of a mouse report.
        with TmuxSession() as t:
            play = reach_play(t)
            t.send_bytes(E + b"[M ")
            play.press(" ")
            t.wait_rows(lambda rows: rows[UPPER_MARK_ROW - 1] == mark_row(play.position),
                        "the marks to step once")
            self.solve(t, play)

    def test_a_sequence_after_a_sequence_still_acts(self):
        # A dropped key and a key without effect look the same in play, so
        # the prompt's "any key" shows whether a sequence after an earlier
        # one (with parameters left to forget) still comes out.
        with TmuxSession() as t:
            play = Play(*reach_prompt(t, key=E + b"[1;5Q"))  # Ctrl+F2 ends the title
            t.send_bytes(E + b"[A")  # cursor up answers the prompt
            t.wait_until(lambda: t.shows(played_rows(play)), "play to begin")
            self.solve(t, play)

    def test_bytes_of_every_value_at_the_title_the_prompt_and_in_play(self):
        bursts = [
            ("every inert byte", INERT_BYTES),
            ("every inert byte, backwards", INERT_BYTES[::-1]),
            ("Esc and every byte", b"".join(E + bytes([b]) for b in range(256))),
        ]
        for place in ("title", "prompt", "play"):
            for name, data in bursts:
                with self.subTest(place=place, burst=name), TmuxSession() as t:
                    play = reach(t, place)
                    send_in_pieces(t, data)
                    if place != "play":
                        play = settle_into_play(t, play)
                    self.assert_untouched_then_solve(t, play, name)

    def test_a_burst_while_the_game_is_busy_is_decoded_whole(self):
        # 600 bytes of F2 keys arrive while the title pauses or while the
        # reveal runs: more than the program reads at once, and the rest of
        # the sequence cut at the end of a read is already waiting.
        burst = (E + b"OQ") * 200
        for place in ("title", "prompt", "play"):
            with self.subTest(place=place), TmuxSession() as t:
                play = reach(t, place)
                t.send_settled(burst)
                if place != "play":
                    play = settle_into_play(t, play)
                self.assert_untouched_then_solve(t, play, "a burst of F2")


class HostilePipedInput(GameTest):
    """Keys from a pipe, screen on the terminal: every byte is one key."""

    def test_bytes_of_every_value_and_the_end_of_input(self):
        with TmuxSession(piped=True) as t:
            reach_title(t)
            no_quit = bytes(b for b in range(256) if b not in b"Qq")
            for data in (no_quit, no_quit[::-1], b"".join(E + bytes([b]) for b in no_quit)):
                t.write_input(data)
            t.end_input()
            self.assertEqual(t.wait_exit(), 0)
            self.assertNotIn(FAREWELL, t.screen_dump())
            self.assert_given_back(t)

    def test_each_byte_of_a_sequence_is_a_key(self):
        # Esc starts the game, O answers the prompt, Q quits in play.
        with TmuxSession(piped=True) as t:
            reach_title(t)
            t.write_input(E + b"OQ")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.row(UPPER_MARK_ROW), mark_row(1))
            self.assertEqual(t.row(PLAY_FAREWELL_ROW), FAREWELL)


class HostileRedirectedStreams(unittest.TestCase):
    """Neither standard input nor standard output is a terminal."""

    def run_program(self, data, timeout=60):
        result = subprocess.run([binary()], input=data, capture_output=True,
                                timeout=timeout, start_new_session=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        # The game prints only characters 32 to 126 and CR LF line ends:
        # no key is echoed, no escape sequence goes out.
        stray = sorted(set(result.stdout) - set(range(32, 127)) - {10, 13})
        self.assertEqual(stray, [], "bytes in the output")
        return result.stdout

    def test_random_bytes_until_the_end_of_input(self):
        rng = random.Random(1985)
        no_quit = [b for b in range(256) if b not in b"Qq"]
        data = bytes(rng.choice(no_quit) for _ in range(20000))
        output = self.run_program(data)
        self.assertIsNotNone(BOARD_STREAM.search(output), output[:400])
        self.assertNotIn(FAREWELL_STREAM, output)

    def test_every_byte_in_order_ends_by_quitting(self):
        # 0 starts the game, 1 answers the prompt, Q (81) quits in play.
        output = self.run_program(bytes(range(256)) * 2)
        self.assertTrue(output.endswith(FAREWELL_STREAM), output[-80:])


if __name__ == "__main__":
    unittest.main()
