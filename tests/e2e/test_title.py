"""The title screen and its attract loop, as a player at a terminal meets them."""

import time
import unittest

from pivrak_tests.game_model import (ATTRACT_PIECES, ATTRACT_SECONDS, FAREWELL, PIECE, PIECE_ROW,
                                     ROWS, TITLE_END_CURSOR, TITLE_FAREWELL_ROW, WORD_LABEL,
                                     board_rows, padded, pieces_on, read_board)
from pivrak_tests.player import GameTest, title_up
from pivrak_tests.tmux import TmuxSession


class TitleTest(GameTest):
    def assertGivenBack(self, tmux):
        self.assertEqual(tmux.wait_exit(), 0)
        self.assertEqual(tmux.modes_after(), tmux.modes_before())
        self.assertEqual(tmux.cursor(), (*TITLE_END_CURSOR, True))

    def test_attract_loop_shows_ten_pieces_then_starts_the_game(self):
        with TmuxSession(gated=True) as tmux:
            tmux.record_output()
            tmux.release()
            released = time.monotonic()
            rows = tmux.wait_rows(title_up, "the title")
            self.assertEqual(rows[PIECE_ROW - 1:], [""] * (ROWS - PIECE_ROW + 1),
                             "nothing below the title yet")
            self.assertFalse(tmux.cursor()[2], "the cursor is hidden while the game runs")

            # Row 6 only ever holds whole pieces, one more at a time, until the board.
            seen = [0]

            def watch(rows):
                if read_board(rows) is not None:
                    return True
                count = pieces_on(rows)
                self.assertIsNotNone(count, f"row 6 holds {rows[PIECE_ROW - 1]!r}")
                self.assertTrue(title_up(rows))
                self.assertGreaterEqual(count, seen[-1], "pieces never go away")
                self.assertLessEqual(count - seen[-1], 1, "one piece per pause")
                if count != seen[-1]:
                    seen.append(count)
                return False

            rows = tmux.wait_rows(watch, "the board after the pieces", timeout=20)
            took = time.monotonic() - released
            self.assertGreaterEqual(seen[-1], ATTRACT_PIECES - 1, f"pieces seen: {seen}")
            self.assertGreaterEqual(took, ATTRACT_SECONDS - 0.05)
            self.assertLess(took, ATTRACT_SECONDS + 4, "about 4 s for ten pieces")
            self.assertEqual(rows, board_rows(*read_board(rows)), "the title was cleared")

            # The tenth piece stands for no time the screen could be read in,
            # but it reaches the terminal before the screen is cleared.
            sent = tmux.raw_output()
            # The board's first word: the frame may jump the blanks after it.
            before_board = sent[:sent.find(WORD_LABEL.split()[0].encode())]
            self.assertEqual(before_board.count(PIECE.encode()), ATTRACT_PIECES,
                             f"bytes sent before the board: {before_board!r}")
            self.assertFalse(tmux.exited())

    def test_q_quits_before_and_after_pieces(self):
        # (key, pieces to wait for before typing it; None: typed ahead of the start)
        cases = [("Q", None), ("q", None), ("Q", 2), ("q", 1)]
        for key, pieces in cases:
            with self.subTest(key=key, pieces=pieces), TmuxSession(gated=True) as tmux:
                if pieces is None:
                    tmux.send_text(key)
                tmux.release()
                if pieces is not None:
                    tmux.wait_rows(lambda r: title_up(r) and (pieces_on(r) or 0) >= pieces,
                                   f"{pieces} pieces")
                    tmux.send_text(key)
                self.assertGivenBack(tmux)
                rows = padded(tmux.rows())
                self.assertTrue(title_up(rows))
                count = pieces_on(rows)
                if pieces is None:
                    self.assertEqual(count, 0, "a pending key is taken by the first poll")
                else:
                    # The key may land during the pause that ends in the next piece.
                    self.assertIn(count, (pieces, pieces + 1), rows[PIECE_ROW - 1])
                self.assertEqual(rows[TITLE_FAREWELL_ROW - 1:TITLE_FAREWELL_ROW + 1],
                                 [FAREWELL, ""])
                self.assertEqual(rows[TITLE_FAREWELL_ROW + 1:],
                                 [""] * (ROWS - TITLE_FAREWELL_ROW - 1))

    def test_any_other_key_starts_the_game_at_once(self):
        # (name, how to type it, typed ahead of the start or once the title stands)
        cases = [
            ("letter", lambda t: t.send_text("x"), False),
            ("digit typed ahead", lambda t: t.send_text("7"), True),
            ("F2 as ESC O Q", lambda t: t.send_bytes(b"\x1bOQ"), False),
            ("F2 typed ahead", lambda t: t.send_bytes(b"\x1bOQ"), True),
            ("F2 by tmux", lambda t: t.send_keys("F2"), False),
            ("Shift+F2", lambda t: t.send_bytes(b"\x1b[1;2Q"), False),
            ("Alt+q", lambda t: t.send_bytes(b"\x1bq"), False),
            ("Enter", lambda t: t.send_keys("Enter"), False),
            ("Ctrl+C", lambda t: t.send_keys("C-c"), False),
            ("cursor up", lambda t: t.send_keys("Up"), False),
        ]
        for name, type_key, ahead in cases:
            with self.subTest(key=name), TmuxSession(gated=True) as tmux:
                if ahead:
                    type_key(tmux)
                tmux.release()
                if not ahead:
                    tmux.wait_rows(title_up, "the title")
                    type_key(tmux)
                typed = time.monotonic()
                rows = tmux.wait_rows(lambda r: read_board(r) is not None, "the board",
                                      timeout=5)
                # The attract loop had seconds to go; the key cut it short.
                self.assertLess(time.monotonic() - typed, 2.0)
                self.assertEqual(rows, board_rows(*read_board(rows)), "the title is gone")
                # The key started the game and did nothing else: it neither quits
                # nor answers the start prompt.
                tmux.holds(lambda r: r == rows and not tmux.exited(), 0.3,
                           "the board waiting for its start key")
                self.assertFalse(tmux.cursor()[2])


if __name__ == "__main__":
    unittest.main()
