#pragma once
// A scripted queue of console input records for the key source's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/windows/console_keys.h"

namespace pivrak::testkit {

inline INPUT_RECORD keyRecord(WORD vk, wchar_t unit, WORD repeat = 1, bool down = true) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = vk;
  record.Event.KeyEvent.uChar.UnicodeChar = unit;
  return record;
}

inline INPUT_RECORD otherRecord(WORD type) {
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
  std::size_t take(std::span<INPUT_RECORD> records) override {
    ++takes;
    const std::size_t count = std::min(records.size(), queue.size());
    std::copy_n(queue.begin(), count, records.begin());
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
  }
  void discard() override { queue.clear(); }

  std::deque<INPUT_RECORD> queue;
  std::deque<INPUT_RECORD> typed;
  int waits = 0;
  int takes = 0;
};

}  // namespace pivrak::testkit
