// Key polls over a scripted terminal: one key a poll, a look that never
// waits unless the poll is idle and is left out right after a read that
// emptied the queue, the rest of a sequence awaited from its
// last byte (signals do not cut it short), the printed text flushed before
// a wait, and typed-ahead keys dropped by a discard. The console's keys are
// the terminal's keys under the loop that acts on the signals they answer
// with.

#include "platform/posix/terminal_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/key_table.h"
#include "errors/program_end.h"
#include "platform/posix/acting_on_signals.h"
#include "platform/posix/terminal_descriptor.h"

namespace pivrak {
namespace {

using Clock = TerminalKeys::Clock;
using WhatCame = TerminalInput::WhatCame;
using std::chrono::milliseconds;

struct CountedSignals : SignalActor {
  int services = 0;
  void actOnSignals() override { ++services; }
};

// The terminal's keys and the console's poll over them, as the run builds
// them.
struct PolledTerminalKeys {
  PolledTerminalKeys(TerminalInput& input, SignalActor& actor, StreamBuffer* output,
                     std::function<Clock::time_point()> now)
      : terminal(input, output, std::move(now)), acting(terminal, actor) {}
  // The loop holds the keys it polls: the pair stays where it was made.
  PolledTerminalKeys(const PolledTerminalKeys&) = delete;
  PolledTerminalKeys& operator=(const PolledTerminalKeys&) = delete;
  ~PolledTerminalKeys() = default;
  TextValue pollKey(bool idle) { return acting.pollKey(idle); }
  void discardPending() { acting.discardPending(); }

  TerminalKeys terminal;
  ActingKeys acting;
};

// Each take answers the next step; with none left a look or a timed wait
// finds nothing, and a wait with no timeout would never end. A timed wait
// that finds nothing lasts its whole time on the test's clock.
class ScriptedTerminal : public TerminalInput {
 public:
  struct Step {
    WhatCame what;
    std::string bytes;
    milliseconds lasted{0};  // how long the wait took before it answered
  };

  explicit ScriptedTerminal(Clock::time_point& now) : now_(now) {}

  Taken take(const timespec* timeout, std::span<unsigned char> bytes) override {
    waits.push_back(describe(timeout));
    if (onTake) onTake();
    if (steps.empty()) {
      if (timeout == nullptr) {
        ADD_FAILURE() << "a wait that nothing would end";
        throw ProgramEnd{};
      }
      now_ += std::chrono::seconds(timeout->tv_sec) + std::chrono::nanoseconds(timeout->tv_nsec);
      return {WhatCame::nothing};
    }
    const Step step = steps.front();
    steps.pop_front();
    now_ += step.lasted;
    if (step.what != WhatCame::bytes) return {step.what};
    std::copy(step.bytes.begin(), step.bytes.end(), bytes.begin());
    return {WhatCame::bytes, step.bytes.size()};
  }
  void discard() override {
    ++discards;
    steps.clear();
  }

  std::deque<Step> steps;
  std::vector<std::string> waits;  // "wait", "look" or the timeout in milliseconds
  std::function<void()> onTake;
  int discards = 0;

 private:
  static std::string describe(const timespec* timeout) {
    if (timeout == nullptr) return "wait";
    const long long total = timeout->tv_sec * 1'000'000'000LL + timeout->tv_nsec;
    if (total == 0) return "look";
    return std::to_string((total + 999'999) / 1'000'000) + " ms";
  }

  Clock::time_point& now_;
};

ScriptedTerminal::Step bytes(std::string text, milliseconds lasted = milliseconds(0)) {
  return {WhatCame::bytes, std::move(text), lasted};
}
ScriptedTerminal::Step nothing() { return {WhatCame::nothing, {}}; }
ScriptedTerminal::Step signal(milliseconds lasted) { return {WhatCame::signal, {}, lasted}; }

TextValue scan(std::uint8_t code) { return keyText(KeyCode::ofScan(code)); }

class TerminalKeysTest : public ::testing::Test {
 protected:
  Clock::time_point now{std::chrono::hours(1)};
  ScriptedTerminal terminal{now};
  CountedSignals signals;
  PolledTerminalKeys keys{terminal, signals, nullptr, [this] { return now; }};

  // Keys over the same terminal with nothing read yet, as at the start.
  PolledTerminalKeys freshKeys() {
    return {terminal, signals, nullptr, [this] { return now; }};
  }
};

TEST_F(TerminalKeysTest, OneKeyAPollAndOnlyAnIdlePollWaits) {
  terminal.steps = {bytes("ab"), nothing(), bytes("q")};
  EXPECT_EQ(keys.pollKey(false), "a");
  EXPECT_EQ(keys.pollKey(false), "b");  // decided already: no look
  EXPECT_EQ(keys.pollKey(false), "");   // the queue was read empty just now: no look
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(keys.pollKey(true), "q");
  EXPECT_EQ(terminal.waits, (std::vector<std::string>{"look", "look", "wait"}));
  // Signals are acted on at every poll, also one that finds a key at hand.
  EXPECT_GE(signals.services, 4);
}

TEST_F(TerminalKeysTest, AfterAReadThatFilledTheBufferTheNextPollLooksAgain) {
  // A paste longer than one read: more of it waits in the queue.
  terminal.steps = {bytes(std::string(256, 'a')), bytes("b")};
  for (int i = 0; i < 256; ++i) ASSERT_EQ(keys.pollKey(false), "a");
  EXPECT_EQ(keys.pollKey(false), "b");
  EXPECT_EQ(terminal.waits, (std::vector<std::string>{"look", "look"}));
}

TEST_F(TerminalKeysTest, ASequenceSplitAcrossReadsIsOneKey) {
  struct Case {
    std::string first, rest;
    TextValue expected;
  };
  const Case cases[] = {{"\x1b", "[A", scan(72)},
                        {"\x1bO", "P", scan(59)},
                        {"\x1b[1", "5~", scan(63)},
                        {"\x1b[", "B", scan(80)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.first + c.rest));
    terminal.waits.clear();
    terminal.steps = {bytes(c.first), bytes(c.rest, milliseconds(20))};
    PolledTerminalKeys caseKeys = freshKeys();
    EXPECT_EQ(caseKeys.pollKey(false), c.expected);
    EXPECT_EQ(terminal.waits, (std::vector<std::string>{"look", "25 ms"}));
  }
}

TEST_F(TerminalKeysTest, ALoneEscIsTheEscKeyOnceTheWaitIsOver) {
  terminal.steps = {bytes("\x1b")};
  EXPECT_EQ(keys.pollKey(false), keyText(KeyCode::ofCharacter(27)));
  EXPECT_EQ(terminal.waits, (std::vector<std::string>{"look", "25 ms"}));
  // Nothing is left behind: the next poll looks once and finds nothing.
  EXPECT_EQ(keys.pollKey(false), "");
}

TEST_F(TerminalKeysTest, ASignalDoesNotCutTheWaitForTheRestOfASequence) {
  // The wait is counted from the sequence's last byte, not started anew.
  terminal.steps = {bytes("\x1b"), signal(milliseconds(10)), bytes("[B", milliseconds(5))};
  EXPECT_EQ(keys.pollKey(false), scan(80));
  EXPECT_EQ(terminal.waits, (std::vector<std::string>{"look", "25 ms", "15 ms"}));
  // A signal that outlasts the wait leaves one more look, then the Esc.
  terminal.waits.clear();
  terminal.steps = {bytes("\x1b"), signal(milliseconds(30)), nothing(), bytes("x")};
  PolledTerminalKeys laterKeys = freshKeys();
  EXPECT_EQ(laterKeys.pollKey(false), keyText(KeyCode::ofCharacter(27)));
  EXPECT_EQ(laterKeys.pollKey(false), "x");
  EXPECT_EQ(terminal.waits, (std::vector<std::string>{"look", "25 ms", "look", "look"}));
}

TEST_F(TerminalKeysTest, WhatWasPrintedIsFlushedBeforeAWaitButNotBeforeALook) {
  std::string sent;
  StreamBuffer output([&sent](std::string_view piece) { sent.append(piece); });
  PolledTerminalKeys printing(terminal, signals, &output, [this] { return now; });
  std::vector<std::string> sentAtTake;
  terminal.onTake = [&] { sentAtTake.push_back(sent); };
  terminal.steps = {nothing(), bytes("\x1b"), bytes("[A"), bytes("q")};
  output.append("board");
  EXPECT_EQ(printing.pollKey(false), "");
  EXPECT_EQ(sent, "");
  output.append(" prompt");
  EXPECT_EQ(printing.pollKey(false), scan(72));  // the rest of the sequence is awaited
  EXPECT_EQ(printing.pollKey(true), "q");
  EXPECT_EQ(sentAtTake, (std::vector<std::string>{"", "", "board prompt", "board prompt"}));
}

TEST_F(TerminalKeysTest, ASignalThatCutsAPollShortIsItsAnswerAndIsActedOnAtOnce) {
  terminal.steps = {signal(milliseconds(0)), signal(milliseconds(0)), bytes("q")};
  TerminalKeys alone(terminal, nullptr, [this] { return now; });
  const TerminalKeys::Polled polled = alone.poll(true);
  EXPECT_TRUE(polled.signalCame);
  EXPECT_EQ(polled.key, "");
  // The console's poll acts on it before it answers, and waits no more.
  EXPECT_EQ(keys.pollKey(true), "");
  EXPECT_EQ(signals.services, 2);
  EXPECT_EQ(keys.pollKey(true), "q");
  EXPECT_EQ(terminal.waits, (std::vector<std::string>{"wait", "wait", "wait"}));
}

TEST_F(TerminalKeysTest, ADiscardDropsTheKeysTypedAheadAndTheTerminalsQueue) {
  terminal.steps = {bytes("ab\x1b[A"), bytes("c")};
  EXPECT_EQ(keys.pollKey(false), "a");
  keys.discardPending();
  EXPECT_EQ(terminal.discards, 1);
  EXPECT_EQ(keys.pollKey(false), "");  // neither b nor cursor up, nor the queued c
}

TEST(TerminalDescriptor, BytesAsTheyComeAndTheEndOfTheInputEndsTheRun) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "x\x1b[A", 4), 4);
  CountedSignals signals;
  TerminalDescriptor input(ends[0]);
  PolledTerminalKeys keys(input, signals, nullptr, Clock::now);
  EXPECT_EQ(keys.pollKey(false), "x");
  EXPECT_EQ(keys.pollKey(false), scan(72));
  EXPECT_EQ(keys.pollKey(false), "");
  ::close(ends[1]);
  EXPECT_THROW(keys.pollKey(true), ProgramEnd);
  ::close(ends[0]);
}

}  // namespace
}  // namespace pivrak
