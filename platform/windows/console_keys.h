#pragma once
// Keys from the console's input records, read only when a poll asks: keys
// typed while the game is busy wait in the console's own queue. An idle
// poll waits, with no timeout, until a record arrives or the run must end.

#include <cstdint>

#include "console/stream_buffer.h"
#include "console/text_console.h"
#include "platform/windows/console_key_map.h"
#include "platform/windows/console_session.h"

namespace pivrak {

class ConsoleKeys : public KeySource {
 public:
  // output: flushed before a wait (null when printed text goes to the screen).
  ConsoleKeys(ConsoleSession& session, StreamBuffer* output) : session_(session), output_(output) {}
  TextValue pollKey(bool idle) override;
  void discardPending() override;
  bool isTerminal() const override { return true; }

 private:
  // Whether a record is there, after waiting for one when idle; ends the
  // run when that is asked for.
  bool inputReady(bool idle);

  ConsoleSession& session_;
  StreamBuffer* output_;
  ConsoleKeyMap map_;
  // The rest of a record's repeat count: the same key again, one a poll.
  TextValue repeatedKey_;
  std::uint32_t repeatsLeft_ = 0;
};

// The console's output when standard output is the console.
class ConsoleScreenOutput : public ConsoleOutput {
 public:
  explicit ConsoleScreenOutput(ConsoleSession& session) : session_(session) {}
  void present(const Screen& screen) override { session_.present(screen); }
  StreamBuffer* stream() override { return nullptr; }
  bool isTerminal() const override { return true; }

 private:
  ConsoleSession& session_;
};

}  // namespace pivrak
