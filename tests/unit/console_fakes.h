#pragma once
// The console's surroundings for tests and the console fuzzer: a scripted
// keyboard, an in-memory output and a pause that only records its step
// counts. They need nothing but the console, so that both builds reach them.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/stream_buffer.h"
#include "console/text_console.h"
#include "errors/program_end.h"

namespace pivrak::testkit {

// Keys from a script; "" entries are polls that find no key. Once the
// script is used up it answers "" for a while and then ends the run, as
// the end of redirected input does, so that a key wait cannot hang a test.
class ScriptedKeys : public KeySource {
 public:
  std::deque<TextValue> script;
  // What is typed after a discard: the keys typed before it are dropped.
  std::deque<TextValue> typedAfterDiscard;
  int idlePollsBeforeEnd = 200;
  int polls = 0;
  int discards = 0;
  std::vector<bool> idleFlags;  // what each poll was told
  bool fromTerminal = true;     // false: as redirected standard input

  bool isTerminal() const override { return fromTerminal; }
  TextValue pollKey(bool idle) override {
    ++polls;
    idleFlags.push_back(idle);
    if (!script.empty()) {
      TextValue key = script.front();
      script.pop_front();
      return key;
    }
    if (idlePollsBeforeEnd-- <= 0) throw ProgramEnd{};
    return {};
  }
  void discardPending() override {
    ++discards;
    script = typedAfterDiscard;
    typedAfterDiscard.clear();
  }
};

// The terminal, or with toStream a redirected standard output whose bytes
// collect in written().
class RecordingOutput : public ConsoleOutput {
 public:
  explicit RecordingOutput(bool toStream = false) : toStream_(toStream) {}
  int presents = 0;
  std::function<void(const Screen&)> onPresent;  // to see each screen shown

  void present(const Screen& screen) override {
    ++presents;
    if (onPresent) onPresent(screen);
  }
  StreamBuffer* stream() override { return toStream_ ? &buffer_ : nullptr; }
  bool isTerminal() const override { return !toStream_; }
  // What reached the stream's file so far (without what is still buffered).
  const std::string& sent() const { return sent_; }
  // Everything printed, the buffered rest included.
  const std::string& written() {
    buffer_.flush();
    return sent_;
  }
  // Forgets everything printed, so that one output serves run after run.
  void forget() {
    buffer_.flush();
    sent_.clear();
  }

 private:
  bool toStream_;
  std::string sent_;
  StreamBuffer buffer_{[this](std::string_view bytes) { sent_.append(bytes); }};
};

class RecordingPause : public StepPause {
 public:
  std::vector<std::uint32_t> pauses;
  std::function<void()> onPause;  // to look at the screen during a pause
  void pauseSteps(std::uint32_t steps) override {
    pauses.push_back(steps);
    if (onPause) onPause();
  }
};

}  // namespace pivrak::testkit
