"""What other systems do to the program, shown here: a poll() that answers
POLLNVAL for terminals, as macOS's does for every device."""

import os
import shlex
import unittest

import faults
from tmuxdriver import TmuxSession, binary


def preloaded(name, *prefix):
    """The command that starts the program with the named preload library,
    or None when the build has none (not Linux)."""
    library = os.environ.get(f"PIVRAK_PRELOAD_{name.upper()}")
    if not library:
        return None
    if not os.path.exists(library):
        raise RuntimeError(f"no preload library {library}")
    # The sanitizers' runtime need not come first for this.
    options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    return " ".join([*prefix, "env", f"ASAN_OPTIONS={shlex.quote(options)}",
                     f"LD_PRELOAD={shlex.quote(library)}", shlex.quote(binary())])


class PollAnswersInvalid(unittest.TestCase):
    def test_a_whole_game_plays_to_the_report(self):
        command = preloaded("poll_nval")
        if command is None:
            self.skipTest("no preload libraries in this build")
        with TmuxSession(command=command) as t:
            word, arrangement = faults.reach_play(t)
            faults.solve(t, word, arrangement, self)
            self.assertEqual(t.modes_after(), t.modes_before())
            self.assertTrue(t.cursor()[2], "cursor still hidden")


if __name__ == "__main__":
    unittest.main()
