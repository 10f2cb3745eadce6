#pragma once
// Keys from the terminal: bytes read when a poll asks, decoded into at most
// one key per poll. An empty poll answers at once, unless the console says
// that nothing has happened since the previous empty one: then it waits,
// with no timeout, for a key, a signal or a hang-up. The first poll after
// the key that used up a read which emptied the terminal's queue answers
// without a look: what came since is seen by the next look or wait, so a
// key costs one wait where nothing else is pending. A signal that cuts a
// wait short ends the poll with the signal as its answer: the poll's owner
// acts on it (ActingKeys), and nothing here calls up.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <span>

#include "console/key_decoder.h"
#include "console/stream_buffer.h"
#include "values/text_value.h"

namespace pivrak {

// The bytes typed at the terminal, behind a seam for tests.
class TerminalInput {
 public:
  enum class WhatCame { bytes, nothing, signal };
  struct Taken {
    WhatCame what = WhatCame::nothing;
    std::size_t count = 0;  // for WhatCame::bytes: at least 1
  };

  virtual ~TerminalInput() = default;
  // Waits up to timeout (null: as long as it takes) for bytes and takes as
  // many as wait and fit; nothing when the time passed with none, signal
  // when a signal cut the wait or the read short. The end of the input, a
  // hang-up or a terminal that is gone ends the run (ProgramEnd).
  virtual Taken take(const timespec* timeout, std::span<unsigned char> bytes) = 0;
  // Drops what was typed and not yet taken.
  virtual void discard() = 0;
};

class TerminalKeys {
 public:
  // How long the rest of an escape sequence may take to arrive.
  static constexpr std::chrono::milliseconds sequenceWait{25};
  using Clock = std::chrono::steady_clock;

  // What a poll came to: a key ("" for none, or for a dropped sequence), or
  // a signal that cut its look or wait short, to be acted on first.
  struct Polled {
    TextValue key;
    bool signalCame = false;
  };

  // input: the terminal's bytes; output: flushed before a wait for bytes
  // (null when it needs none); now: the clock that the sequence wait is
  // measured on.
  TerminalKeys(TerminalInput& input, StreamBuffer* output,
               std::function<Clock::time_point()> now = Clock::now)
      : input_(input), output_(output), now_(std::move(now)) {}
  Polled poll(bool idle);
  // Part of an escape sequence came and its rest is awaited: a poll after
  // a signal goes on waiting for it, from its last byte.
  bool midSequence() const { return decoder_.partial(); }
  void discardPending();

 private:
  using WhatCame = TerminalInput::WhatCame;
  // Waits for bytes (up to timeout; null: as long as it takes) and feeds
  // them; a signal ends the wait early.
  WhatCame readBytes(const timespec* timeout);

  TerminalInput& input_;
  StreamBuffer* output_;
  std::function<Clock::time_point()> now_;
  KeyDecoder decoder_;
  // When the last byte of a sequence still open came.
  Clock::time_point lastByte_{};
  // The last take read all that the terminal had, and no poll has answered
  // empty since.
  bool queueRead_ = false;
};

}  // namespace pivrak
