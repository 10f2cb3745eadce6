"""The kit that every end-to-end test and benchmark in Python plays the game
with (on PYTHONPATH as tests/lib; CTest and the Makefile set it):

  game_model      the game as the tests know it: places, screens, the play
                  model and its solver, the streams, the spoken words;
                  `game_model.py --serve` answers the tests in other languages
  terminal_model  a terminal that plays the bytes a program writes, and the
                  smallest updates between two screens
  waiting         the one way to wait: for an effect, never a time
  proc            what /proc tells of a running process
  program         the built program and the ways to start it
  launcher        the launcher a tmux session starts around the program: a
                  job under job control, keys from a FIFO, SIGHUP ignored
  tmux            the program in tmux, at 80 x 25 unless told
  ptys            pseudo-terminals that a test holds itself
  pipes           the program on pipes, its output read as it comes
  player          a game played at any of those terminals by the model, and
                  the tests' base with its checks
"""
