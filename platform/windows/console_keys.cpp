#include "platform/windows/console_keys.h"

#include "console/program_end.h"

namespace pivrak {

TextValue ConsoleKeys::pollKey(bool idle) {
  // What was printed reaches the stream by the poll, as it reaches the screen.
  if (output_ != nullptr) output_->flush();
  for (;;) {
    if (endRequested()) throw ProgramEnd{};
    if (repeatsLeft_ > 0) {
      --repeatsLeft_;
      return repeatedKey_;
    }
    INPUT_RECORD record{};
    if (!records_.ready(idle) || !records_.take(record)) {
      if (idle) continue;
      return {};
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      if (windowChanged_) windowChanged_();
      continue;
    }
    if (record.EventType != KEY_EVENT) continue;  // mouse, focus and menu events
    const KEY_EVENT_RECORD& keyRecord = record.Event.KeyEvent;
    ConsoleKeyMap::Translation translation = map_.translate(keyRecord);
    if (translation.kind == ConsoleKeyMap::Translation::Kind::none) continue;
    // A dropped key is an empty poll, as often as it repeats.
    repeatedKey_ = std::move(translation.key);
    repeatsLeft_ = keyRecord.wRepeatCount > 1 ? keyRecord.wRepeatCount - 1U : 0U;
    return repeatedKey_;
  }
}

void ConsoleKeys::discardPending() {
  records_.discard();
  map_.reset();
  repeatsLeft_ = 0;
}

// A wait, even of no time, is also what makes wine's console read its
// terminal: without one, keys would never arrive there.
bool ConsoleInputRecords::ready(bool wait) {
  const HANDLE handles[] = {input_, endEvent()};
  const DWORD count = handles[1] != nullptr ? 2 : 1;
  switch (WaitForMultipleObjects(count, handles, FALSE, wait ? INFINITE : 0)) {
    case WAIT_OBJECT_0: return true;
    case WAIT_TIMEOUT: return false;
    default: throw ProgramEnd{};  // the end of the run, or a console that is gone
  }
}

bool ConsoleInputRecords::take(INPUT_RECORD& record) {
  DWORD pending = 0;
  if (GetNumberOfConsoleInputEvents(input_, &pending) == FALSE) throw ProgramEnd{};
  if (pending == 0) return false;
  DWORD got = 0;
  if (ReadConsoleInputW(input_, &record, 1, &got) == FALSE) throw ProgramEnd{};
  return got == 1;
}

}  // namespace pivrak
