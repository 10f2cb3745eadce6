#pragma once
// One terminal's modes: read at start, switched to raw (keys one by one, no
// echo, no signals from keys, output as sent) and given back as found.

#include <termios.h>

namespace pivrak {

// The raw modes made from the modes found.
termios rawModes(termios modes);

class TerminalModes {
 public:
  TerminalModes() = default;
  // slot: where a crash finds them (0: the screen's terminal, 1: a second
  // one the keys come from).
  TerminalModes(int fd, int slot, bool showsScreen);

  // fd is a terminal whose modes were read.
  bool valid() const { return valid_; }
  bool taken() const { return taken_; }
  int fd() const { return fd_; }

  void takeRaw();
  // drain: after the output written so far has gone out, unless a signal
  // comes first. Interrupted calls are made again, at once: a signal that
  // came is acted on later.
  void giveBack(bool drain);

 private:
  int fd_ = -1;
  int slot_ = 0;
  bool showsScreen_ = false;
  bool valid_ = false;
  bool taken_ = false;
  termios saved_{};
};

}  // namespace pivrak
