#pragma once
// Keys from the terminal: bytes read when a poll asks, decoded into at most
// one key per poll. An empty poll waits up to 10 ms in poll(2), so that
// busy game loops wake about a hundred times a second instead of spinning.

#include <chrono>

#include "console/key_decoder.h"
#include "platform/posix/terminal.h"
#include "console/text_console.h"

namespace pivrak {

class TerminalKeys : public KeySource {
 public:
  static constexpr std::chrono::milliseconds idleWait{10};
  // How long the rest of an escape sequence may take to arrive.
  static constexpr std::chrono::milliseconds sequenceWait{25};

  // inputFd: the terminal as standard input; terminal: its modes and signals;
  // output: flushed before a wait for bytes (null when it needs none).
  TerminalKeys(int inputFd, Terminal& terminal, StreamBuffer* output)
      : fd_(inputFd), terminal_(terminal), output_(output) {}
  TextValue pollKey(bool idle) override;
  void discardPending() override;
  bool isTerminal() const override { return true; }

 private:
  // Waits up to timeout for bytes and feeds them; false when none came.
  bool readBytes(std::chrono::milliseconds timeout);

  int fd_;
  Terminal& terminal_;
  StreamBuffer* output_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace pivrak
