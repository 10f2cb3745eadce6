#pragma once
// Keys from the terminal: bytes read when a poll asks, decoded into at most
// one key per poll. An empty poll answers at once, unless the console says
// that nothing has happened since the previous empty one: then it waits,
// with no timeout, for a key, a signal or a hang-up.

#include <chrono>

#include "console/key_decoder.h"
#include "console/text_console.h"
#include "platform/posix/output_watch.h"
#include "platform/posix/terminal.h"

namespace pivrak {

class TerminalKeys : public KeySource {
 public:
  // How long the rest of an escape sequence may take to arrive.
  static constexpr std::chrono::milliseconds sequenceWait{25};

  // inputFd: the terminal as standard input; terminal: its modes and signals;
  // output: flushed before a wait for bytes (null when it needs none);
  // watch: the output side, looked at while a read waits (may be null).
  TerminalKeys(int inputFd, Terminal& terminal, StreamBuffer* output,
               const OutputWatch* watch = nullptr)
      : fd_(inputFd), terminal_(terminal), output_(output), watch_(watch) {}
  TextValue pollKey(bool idle) override;
  void discardPending() override;
  bool isTerminal() const override { return true; }

 private:
  enum class Read { bytes, nothing, signal };
  // Waits for bytes (up to timeout; null: as long as it takes) and feeds
  // them; a signal ends the wait early.
  Read readBytes(const timespec* timeout);

  int fd_;
  Terminal& terminal_;
  StreamBuffer* output_;
  const OutputWatch* watch_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace pivrak
