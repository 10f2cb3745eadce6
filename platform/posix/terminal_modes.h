#pragma once
// One terminal's modes: read at start, switched to raw (keys one by one, no
// echo, no signals from keys, output as sent) and given back as found.

#include <termios.h>

#include <string_view>

#include "platform/posix/crash_restore.h"
#include "platform/posix/writer_left_behind.h"

namespace pivrak {

// The raw modes made from the modes found.
termios rawModes(termios modes);
// Whether the output processing of modes would change bytes on their way
// (olcuc's capitals, ocrnl's line feeds for carriage returns, ...).
bool outputAlters(const termios& modes, std::string_view bytes);

// The output processing of modes found, put back by the last writer once
// its bytes are out (where it was left off for them), unless somebody
// changed it meanwhile.
class OutputModesBack : public AfterLastWrite {
 public:
  explicit OutputModesBack(const termios& found) : found_(found) {}
  void afterWrite(int fd) const override;

 private:
  termios found_;
};

class TerminalModes : private crashrestore::PutBack {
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
  // In a crash: the modes as found, at once.
  void putBack() const override;

  int fd_ = -1;
  int slot_ = 0;
  bool showsScreen_ = false;
  bool valid_ = false;
  bool taken_ = false;
  termios saved_{};
};

}  // namespace pivrak
