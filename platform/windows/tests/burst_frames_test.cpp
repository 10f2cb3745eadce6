// Frames of a burst of keys: held while keys of one read are at hand, drawn
// at the first poll without them, before a pause and at the end.

#include "platform/windows/burst_frames.h"

#include <gtest/gtest.h>

#include "platform/windows/tests/scripted_records.h"
#include "tests/unit/console_fixture.h"

namespace pivrak {
namespace {

using testkit::keyRecord;
using testkit::RecordingOutput;
using testkit::RecordingPause;
using testkit::ScriptedRecords;

void typeSpaces(std::deque<INPUT_RECORD>& queue, int count) {
  for (int i = 0; i < count; ++i) {
    queue.push_back(keyRecord(VK_SPACE, L' '));
    queue.push_back(keyRecord(VK_SPACE, L' ', 1, false));
  }
}

struct BurstFixture {
  ScriptedRecords records;
  ConsoleKeys keys{records, nullptr, nullptr};
  RecordingOutput shown;
  BurstFrames frames{shown, keys};
  RecordingPause recordedPause;
  BurstPause pause{recordedPause, frames};
  TextConsole console{keys, frames, pause};
};

TEST(BurstFrames, OnlyTheFrameAfterTheLastKeyOfAReadIsDrawnAndIdlePollsAlwaysDraw) {
  BurstFixture f;
  typeSpaces(f.records.queue, 3);
  EXPECT_EQ(f.console.pollKey(), " ");  // the frame before the read is drawn
  EXPECT_EQ(f.shown.presents, 1);
  EXPECT_EQ(f.console.pollKey(), " ");
  EXPECT_EQ(f.console.pollKey(), " ");
  EXPECT_EQ(f.console.pollKey(), "");  // the last key's release was still at hand
  EXPECT_EQ(f.shown.presents, 1);
  // Nothing is at hand any more: drawn, and so before the idle poll's wait.
  f.records.typed = {keyRecord('Q', L'q')};
  EXPECT_EQ(f.console.pollKey(), "q");
  EXPECT_EQ(f.records.waits, 1);
  EXPECT_EQ(f.shown.presents, 2);
}

TEST(BurstFrames, APauseAndTheEndDrawWhatABurstHeldBack) {
  BurstFixture f;
  typeSpaces(f.records.queue, 3);
  EXPECT_EQ(f.console.pollKey(), " ");
  EXPECT_EQ(f.console.pollKey(), " ");
  int drawnAtPause = -1;
  f.recordedPause.onPause = [&] { drawnAtPause = f.shown.presents; };
  f.console.pause(80);
  EXPECT_EQ(drawnAtPause, 2);

  EXPECT_EQ(f.console.pollKey(), " ");
  EXPECT_EQ(f.shown.presents, 2);
  f.frames.drawHeld();
  f.frames.drawHeld();
  EXPECT_EQ(f.shown.presents, 3);
}

TEST(BurstFrames, ADiscardEndsTheBurst) {
  BurstFixture f;
  typeSpaces(f.records.queue, 3);
  EXPECT_EQ(f.console.pollKey(), " ");
  f.console.discardKeys();
  EXPECT_EQ(f.console.pollKey(), "");
  EXPECT_EQ(f.shown.presents, 2);
}

}  // namespace
}  // namespace pivrak
