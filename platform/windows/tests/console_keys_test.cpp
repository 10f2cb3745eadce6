// Key polls over a scripted queue of console records: one key a poll,
// repeats, records that are no keys, waits only when idle, records read many
// a call.

#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/tests/scripted_records.h"

namespace pivrak {
namespace {

using testkit::keyRecord;
using testkit::otherRecord;
using testkit::ScriptedRecords;

struct CountedWindowChanges : WindowChangeActor {
  int count = 0;
  void windowChanged() override { ++count; }
};

TEST(ConsoleKeys, OneKeyAPollRepeatsIncludedAndNothingElseIsAKey) {
  ScriptedRecords records;
  CountedWindowChanges windowChanges;
  ConsoleKeys keys(records, &windowChanges, nullptr);
  records.queue = {otherRecord(FOCUS_EVENT),
                   keyRecord('S', L's', 3),
                   keyRecord('S', L's', 1, false),
                   otherRecord(WINDOW_BUFFER_SIZE_EVENT),
                   otherRecord(MOUSE_EVENT),
                   keyRecord(VK_CANCEL, 3),  // Ctrl+Break: the poll goes on
                   keyRecord(VK_F11, 0, 2),  // dropped: an empty poll for each
                   keyRecord(VK_UP, 0)};
  EXPECT_EQ(keys.pollKey(false), "s");
  EXPECT_EQ(keys.pollKey(false), "s");
  EXPECT_EQ(keys.pollKey(false), "s");
  EXPECT_EQ(windowChanges.count, 0);
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(windowChanges.count, 1);
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(keys.pollKey(false), (TextValue(std::string{'\0', '\x48'})));
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(records.waits, 0);
}

TEST(ConsoleKeys, OnlyAnIdlePollWaitsAndItWaitsPastRecordsThatAreNoKeys) {
  ScriptedRecords records;
  ConsoleKeys keys(records, nullptr, nullptr);
  records.typed = {keyRecord(VK_SHIFT, 0), otherRecord(WINDOW_BUFFER_SIZE_EVENT),
                   keyRecord('Q', L'q', 1, false), keyRecord('Q', L'q')};
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(records.waits, 0);
  EXPECT_EQ(keys.pollKey(true), "q");
  EXPECT_EQ(records.waits, 4);
}

TEST(ConsoleKeys, APasteIsReadAFullBufferACallAndHandedOutOneKeyAPoll) {
  ScriptedRecords records;
  ConsoleKeys keys(records, nullptr, nullptr);
  constexpr int spaces = 1000;
  for (int i = 0; i < spaces; ++i) {
    records.queue.push_back(keyRecord(VK_SPACE, L' '));
    records.queue.push_back(keyRecord(VK_SPACE, L' ', 1, false));
  }
  records.queue.push_back(keyRecord('Q', L'q'));
  for (int i = 0; i < spaces; ++i) ASSERT_EQ(keys.pollKey(false), " ") << "key " << i;
  EXPECT_EQ(keys.pollKey(false), "q");
  EXPECT_EQ(records.takes, 4);  // 2001 records, 512 a call
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(records.waits, 0);
}

TEST(ConsoleKeys, PrintedTextGoesOutByEachPoll) {
  ScriptedRecords records;
  std::string sent;
  StreamBuffer output([&](std::string_view bytes) { sent.append(bytes); });
  ConsoleKeys keys(records, nullptr, &output);
  output.append("board");
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(sent, "board");
  output.append(" marks");
  records.typed = {keyRecord('Y', L'y')};
  EXPECT_EQ(keys.pollKey(true), "y");
  EXPECT_EQ(sent, "board marks");
}

TEST(ConsoleKeys, DiscardDropsQueuedRecordsTheRestOfARepeatAndAComposition) {
  ScriptedRecords records;
  ConsoleKeys keys(records, nullptr, nullptr);
  INPUT_RECORD digit = keyRecord(VK_NUMPAD6, 0);
  digit.Event.KeyEvent.dwControlKeyState = LEFT_ALT_PRESSED;
  const INPUT_RECORD altUp = keyRecord(VK_MENU, 0, 1, false);
  records.queue = {keyRecord(VK_SPACE, L' ', 5), keyRecord('Q', L'q')};
  EXPECT_EQ(keys.pollKey(false), " ");
  EXPECT_EQ(keys.pollKey(false), " ");
  keys.discardPending();
  EXPECT_EQ(keys.pollKey(false), "");

  // Alt+6 with Alt still held, then a discard: the release of Alt gives nothing.
  records.queue = {digit};
  EXPECT_EQ(keys.pollKey(false), "");
  keys.discardPending();
  records.queue = {altUp};
  EXPECT_EQ(keys.pollKey(false), "");
  records.queue = {digit, altUp};
  EXPECT_EQ(keys.pollKey(false), TextValue::ofCode(6));
}

}  // namespace
}  // namespace pivrak
