#pragma once
// The console's keys, pause and redirected output on POSIX, each the owner
// of its loop: a wait below answers with the signal that cut it short, and
// the loop hands the signals to the one object that acts on them (the
// session) before it waits again. Nothing below a loop calls up into it.

#include <cstdint>
#include <string_view>

#include "console/stream_buffer.h"
#include "console/stream_io.h"
#include "console/text_console.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/stream_io.h"
#include "platform/posix/terminal_keys.h"

namespace pivrak {

// What acts on the signals that came: the session.
class SignalActor {
 public:
  virtual ~SignalActor() = default;
  virtual void actOnSignals() = 0;
};

// Keys from the terminal, the signals acted on before each poll and after a
// poll that a signal cut short.
class ActingKeys : public KeySource {
 public:
  ActingKeys(TerminalKeys& keys, SignalActor& actor) : keys_(keys), actor_(actor) {}
  TextValue pollKey(bool idle) override;
  void discardPending() override { keys_.discardPending(); }
  bool isTerminal() const override { return true; }

 private:
  TerminalKeys& keys_;
  SignalActor& actor_;
};

// Redirected input's bytes, a signal that comes first acted on and the
// read tried again.
class ActingBytes : public ByteSource {
 public:
  ActingBytes(DescriptorBytes& bytes, SignalActor& actor) : bytes_(bytes), actor_(actor) {}
  std::size_t read(std::span<unsigned char> bytes) override;

 private:
  DescriptorBytes& bytes_;
  SignalActor& actor_;
};

// Counted pauses in real time: each step (StepPause::step) slept against a
// deadline on the monotonic clock. Signals that come meanwhile are acted on
// and do not cut the pause short.
class ActingPause : public StepPause {
 public:
  explicit ActingPause(SignalActor& actor) : actor_(actor) {}
  void pauseSteps(std::uint32_t steps) override;

 private:
  SignalActor& actor_;
};

// Standard output's sink when it is redirected: all of the bytes through
// writer, the signals acted on while it waits for room; a reader that went
// away ends the run (ProgramEnd).
StreamBuffer::Sink actingSink(OutputWriter& writer, SignalActor& actor);

}  // namespace pivrak
