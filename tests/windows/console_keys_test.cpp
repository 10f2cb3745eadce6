// Key polls over a scripted queue of console records: one key a poll,
// repeats, records that are no keys, waits only when idle.

#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace pivrak {
namespace {

INPUT_RECORD keyRecord(WORD vk, wchar_t unit, WORD repeat = 1, bool down = true) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = vk;
  record.Event.KeyEvent.uChar.UnicodeChar = unit;
  return record;
}

INPUT_RECORD otherRecord(WORD type) {
  INPUT_RECORD record{};
  record.EventType = type;
  return record;
}

// Records arrive as the script says; "typed" ones arrive only during a wait.
class ScriptedRecords : public InputRecords {
 public:
  bool ready(bool wait) override {
    if (wait) {
      ++waits;
      if (queue.empty() && !typed.empty()) {
        queue.push_back(typed.front());
        typed.pop_front();
      }
      EXPECT_FALSE(queue.empty()) << "a wait that nothing would end";
    }
    return !queue.empty();
  }
  bool take(INPUT_RECORD& record) override {
    if (queue.empty()) return false;
    record = queue.front();
    queue.pop_front();
    return true;
  }
  void discard() override { queue.clear(); }

  std::deque<INPUT_RECORD> queue;
  std::deque<INPUT_RECORD> typed;
  int waits = 0;
};

TEST(ConsoleKeys, OneKeyAPollRepeatsIncludedAndNothingElseIsAKey) {
  ScriptedRecords records;
  int windowChanges = 0;
  ConsoleKeys keys(
      records, [&] { ++windowChanges; }, nullptr);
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
  EXPECT_EQ(windowChanges, 0);
  EXPECT_EQ(keys.pollKey(false), "");
  EXPECT_EQ(windowChanges, 1);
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
