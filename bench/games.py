"""The game and the echo program in a pty, driven by the game model."""

import time

from pivrak_tests.game_model import (RESULT_ROW, SECONDS_ROW, SOLVED_END_CURSOR, Play, board_rows,
                                     game_screens, played_rows, read_board, solved_rows,
                                     solving_keys, title_rows)
from pivrak_tests.proc import blocked_reading, peak_memory_kib
from pivrak_tests.terminal_model import ROWS, address_bytes, smallest_updates
from pty_child import BenchError, PtyChild

TITLE_KEY, PROMPT_KEY = b"x", b"y"

# What a program that draws this game sends besides its updates: taking the
# terminal (cursor hidden, the game's colours, the screen cleared once, as
# its content is unknown) and giving it back (cursor shown where the game
# left it, colours reset).
TAKE_BYTES = len(b"\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J")
GIVE_BACK_BYTES = address_bytes(*SOLVED_END_CURSOR) + len(b"\x1b[0m\x1b[?25h")


class GameInPty:
    """pivrak in a pty, driven to the start prompt and through play, its
    screen checked against the model at every step."""

    def __init__(self, binary):
        self.child = PtyChild([binary])
        self.title_arrival = self.wait_screen(title_rows(), "the title")
        self.time_to_title = self.title_arrival - self.child.started
        self.attract_seconds = None
        self.play = None
        self.keys_in_play = 0
        self.peak_kib = None

    def wait_screen(self, rows, what, timeout=10, also=None, step=None):
        """Reads until the terminal shows rows (and also() holds); returns
        the arrival time of the bytes that completed it."""
        screen = self.child.screen

        def shown():
            return screen.screen() == rows and (also is None or also())
        return self.child.pump_until(shown, timeout, what, step=step)

    def to_prompt(self):
        """A key ends the attract loop; the board comes at once."""
        self.child.write(TITLE_KEY)
        self._read_board()

    def to_prompt_unattended(self):
        """No key: the attract loop runs out; times it from title to board."""
        arrival = self._read_board(timeout=30)
        self.attract_seconds = arrival - self.title_arrival

    def _read_board(self, timeout=10):
        screen = self.child.screen
        arrival = self.child.pump_until(lambda: read_board(screen.screen()) is not None,
                                        timeout, "the board")
        word, arrangement = read_board(screen.screen())
        self.play = Play(word, arrangement)
        if screen.screen() != board_rows(word, arrangement):
            raise BenchError("the board is not the model's:\n" + "\n".join(screen.screen()))
        return arrival

    def to_play(self):
        self.child.write(PROMPT_KEY)
        self.wait_screen(played_rows(self.play), "the play loop")

    def press(self, key):
        """Types one key that does not solve; returns the seconds until the
        screen showed its effect."""
        self.play.press(key)
        if self.play.solved:
            raise BenchError("press() is for keys that do not solve")
        self.keys_in_play += 1
        # The screen to wait for is worked out before the key goes, and the
        # first bytes are awaited with as cheap a look as the echo program's
        # (EchoInPty.press_space): the model's screen is compared only once
        # something came, so the harness's own work is not timed as the game's.
        expected = played_rows(self.play)
        shows_change = self.child.screen.screen() != expected  # not a swap of like letters
        before = len(self.child.received)
        sent = time.perf_counter()
        self.child.write(key.encode())
        if shows_change:
            self.child.pump_until(lambda: len(self.child.received) > before, 5,
                                  f"the effect of {key!r}")
        return self.wait_screen(expected, f"the effect of {key!r}", 5) - sent

    def solve(self, keys=None):
        """Types the keys, by default a plan that solves, reads to the end and
        checks the last screen; returns the exit code. The peak memory is
        read while the game waits for the solving key."""
        keys = keys or solving_keys(self.play)
        for key in keys[:-1]:
            self.press(key)
        self.child.pump_until(lambda: blocked_reading(self.child.pid), 5,
                              "the game to wait for its last key", step=0.005)
        self.peak_kib = peak_memory_kib(self.child.pid)
        self.play.press(keys[-1])
        self.keys_in_play += 1
        if not self.play.solved:
            raise BenchError(f"the keys {keys!r} do not solve")
        self.child.write(keys[-1].encode())
        code = self.child.finish()
        if self.child.screen.screen() != solved_rows(self.play, self.seconds()):
            raise BenchError("the last screen is not the model's:\n"
                             + "\n".join(self.child.screen.screen()))
        return code

    def seconds(self):
        """The seconds of play as the results show them (0 when they do not)."""
        found = SECONDS_ROW.fullmatch(self.child.screen.text(RESULT_ROW).rstrip())
        return int(found.group(1)) if found else 0

    def results(self):
        return [self.child.screen.text(r).rstrip() for r in range(RESULT_ROW, RESULT_ROW + 3)]


def scripted_keys(play, rng, total):
    """About `total` keys in play: steps and swaps drawn from rng that leave
    the word unsolved, then the plan that solves it from there."""
    play = play.copy()
    keys = []
    while True:
        plan = solving_keys(play)
        if len(keys) + len(plan) >= total:
            return keys + plan
        key = rng.choice("  sS")
        trial = play.copy()
        trial.press(key)
        if trial.solved:
            key = " "
        play.press(key)
        keys.append(key)


def smallest_game_bytes(word, arrangement, keys, seconds):
    """The bytes that the smallest updates of a whole game take, from a
    blank terminal through the attract loop run out, the board, the reveal
    and the keys to the results, plus taking and giving back the terminal."""
    screens = [[""] * ROWS] + game_screens(Play(word, arrangement), keys, seconds)
    return smallest_updates(screens) + TAKE_BYTES + GIVE_BACK_BYTES


class ScriptedGame:
    """A game whose title runs out, then about `total` keys in play that end
    in the solve: its bytes beside the smallest updates, its attract loop."""

    def __init__(self, binary, rng, total):
        self.game = GameInPty(binary)
        try:
            self.game.to_prompt_unattended()
            self.game.to_play()
            self.board = (self.game.play.word, self.game.play.arrangement)
            self.keys = scripted_keys(self.game.play, rng, total)
            code = self.game.solve(self.keys)
        finally:
            self.game.child.stop()
        if code != 0:
            raise BenchError(f"scripted game ended with exit {code}: {self.game.results()}")
        self.sent = len(self.game.child.received)
        self.smallest = smallest_game_bytes(*self.board, self.keys, self.game.seconds())
        self.time_to_title = self.game.time_to_title
        self.attract_seconds = self.game.attract_seconds


class EchoInPty:
    def __init__(self, binary):
        self.child = PtyChild([binary])
        arrival = self.child.pump_until(lambda: b"ECHO" in self.child.received, 10,
                                        "the echo program")
        self.time_to_output = arrival - self.child.started

    def press_space(self):
        before = len(self.child.received)
        sent = time.perf_counter()
        self.child.write(b" ")
        arrived = self.child.pump_until(lambda: len(self.child.received) > before, 5,
                                        "the echo")
        return arrived - sent
