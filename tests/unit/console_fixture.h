#pragma once
// A console for tests: a scripted keyboard, an in-memory output and a pause
// that only records its step counts.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "console/text_console.h"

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

struct ConsoleFixture {
  // toStream: printed text goes to output.stream, as with redirected output.
  explicit ConsoleFixture(bool toStream = false) : output(toStream) {}
  ScriptedKeys keys;
  RecordingOutput output;
  RecordingPause pause;
  TextConsole console{keys, output, pause};

  void type(std::initializer_list<TextValue> keysToType) {
    for (const TextValue& key : keysToType) keys.script.push_back(key);
  }
  std::string row(int r) const { return console.screen().rowText(r); }
};

// A row of 80 columns as the screen shows it: text at a column, blanks around.
inline std::string rowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string text(80, ' ');
  for (const auto& [column, piece] : pieces) {
    text.replace(static_cast<std::size_t>(column - 1), piece.size(), piece);
  }
  return text;
}

}  // namespace pivrak::testkit
