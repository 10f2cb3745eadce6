#pragma once
// One terminal's modes: read at start, switched to raw (keys one by one, no
// echo, no signals from keys, output as sent) and given back as found.

#include <termios.h>

#include <string_view>

namespace pivrak {

// The raw modes made from the modes found.
termios rawModes(termios modes);
// Whether the output processing of modes would change bytes on their way
// (olcuc's capitals, ocrnl's line feeds for carriage returns, ...).
bool outputAlters(const termios& modes, std::string_view bytes);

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
  // The modes as found, but with output processing still off, as raw mode
  // has it: for bytes that are still to go out as sent. giveBack then puts
  // the output's modes back, or handOver leaves that to whoever writes
  // those bytes.
  void giveBackAllButOutput();
  void handOver();
  const termios& found() const { return saved_; }

 private:
  int fd_ = -1;
  int slot_ = 0;
  bool showsScreen_ = false;
  bool valid_ = false;
  bool taken_ = false;
  termios saved_{};
};

}  // namespace pivrak
