// The one run of every platform, over stand-in parts: every way out ends in
// the run, an allocation failure is the run-time error "Out of memory"
// wherever it comes, and the parts go after the report.

#include "app/run.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/console_fixture.h"

namespace pivrak {
namespace {

using testkit::RecordingOutput;
using testkit::RecordingPause;
using testkit::ScriptedKeys;

// Scripted keys whose first poll may fail instead.
class FailingKeys : public ScriptedKeys {
 public:
  std::function<void()> failure;
  TextValue pollKey(bool idle) override {
    if (failure) std::exchange(failure, nullptr)();
    return ScriptedKeys::pollKey(idle);
  }
};

// What the stand-ins do and what they saw: one run at a time.
struct Stage {
  std::function<void()> failWhileMaking;
  std::function<void()> failAtFirstPoll;
  bool toStream = false;
  std::vector<TextValue> keys;
  std::vector<std::string> reportedWithoutConsole;
  std::string writtenWhenGone;  // what the parts had written when they went
  std::string screenWhenGone;   // and their screen's rows, one a line
  bool partsGone = false;
  int clockReadings = 0;
};
Stage* stage = nullptr;

class StandInParts : public ConsoleParts {
 public:
  explicit StandInParts(bool toStream) : output_(toStream) {}
  ~StandInParts() override {
    stage->writtenWhenGone = output_.written();
    for (int row = 1; row <= Screen::rows; ++row) {
      stage->screenWhenGone += console_.screen().rowText(row) + "\n";
    }
    stage->partsGone = true;
  }
  StandInParts(const StandInParts&) = delete;
  StandInParts& operator=(const StandInParts&) = delete;
  StandInParts(StandInParts&&) = delete;
  StandInParts& operator=(StandInParts&&) = delete;

  TextConsole& console() override { return console_; }
  FailingKeys& keys() { return keys_; }

 private:
  FailingKeys keys_;
  RecordingOutput output_;
  RecordingPause pause_;
  TextConsole console_{keys_, output_, pause_};
};

std::unique_ptr<ConsoleParts> makeStandIn() {
  if (stage->failWhileMaking) stage->failWhileMaking();
  auto parts = std::make_unique<StandInParts>(stage->toStream);
  parts->keys().fromTerminal = !stage->toStream;
  parts->keys().script.assign(stage->keys.begin(), stage->keys.end());
  parts->keys().failure = stage->failAtFirstPoll;
  return parts;
}
void reportWithoutConsole(const RunTimeError& error) {
  stage->reportedWithoutConsole.emplace_back(error.message);
}
ClockReading noon() {
  ++stage->clockReadings;
  return {12, 0, 0, 0};
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override { stage = &seen; }
  void TearDown() override { stage = nullptr; }
  // Runs once; nothing may come out of it.
  static void runOnce() { EXPECT_NO_THROW(run({makeStandIn, reportWithoutConsole, noon})); }

  Stage seen;
};

const std::regex outOfMemoryReport(
    "\r\nOut of memory in module PIVRAK   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");

TEST_F(RunTest, TheGameRunsOverTheParts) {
  seen.keys = {"q"};
  runOnce();
  EXPECT_TRUE(seen.partsGone);
  EXPECT_GE(seen.clockReadings, 1);  // the seed is the platform's clock
  EXPECT_TRUE(seen.reportedWithoutConsole.empty());
}

TEST_F(RunTest, AnAllocationFailureInTheGameIsReportedThroughTheConsoleBeforeThePartsGo) {
  seen.toStream = true;
  seen.failAtFirstPoll = [] { throw std::bad_alloc(); };
  runOnce();
  EXPECT_TRUE(seen.partsGone);
  EXPECT_TRUE(std::regex_search(seen.writtenWhenGone, outOfMemoryReport))
      << testing::PrintToString(seen.writtenWhenGone);
  EXPECT_TRUE(seen.reportedWithoutConsole.empty());
}

TEST_F(RunTest, AnAllocationFailureBeforeTheConsoleIsReportedWithoutIt) {
  seen.failWhileMaking = [] { throw std::bad_alloc(); };
  runOnce();
  EXPECT_EQ(seen.reportedWithoutConsole, std::vector<std::string>{"Out of memory"});
  EXPECT_FALSE(seen.partsGone);
}

TEST_F(RunTest, ARunTimeErrorIsReportedAndTheEndOfInputInTheReportsKeyWaitEndsTheRun) {
  // On the terminal the report waits for a key; the keys end first.
  seen.failAtFirstPoll = [] { runTimeError("Illegal function call"); };
  runOnce();
  EXPECT_TRUE(seen.partsGone);
  EXPECT_NE(seen.screenWhenGone.find("Illegal function call in module PIVRAK   at address "),
            std::string::npos)
      << seen.screenWhenGone;
  EXPECT_NE(seen.screenWhenGone.find("Hit any key to return to system"), std::string::npos);
  EXPECT_TRUE(seen.reportedWithoutConsole.empty());
}

}  // namespace
}  // namespace pivrak
