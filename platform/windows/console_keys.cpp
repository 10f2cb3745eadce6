#include "platform/windows/console_keys.h"

#include "console/program_end.h"

namespace pivrak {

TextValue ConsoleKeys::pollKey(bool idle) {
  for (;;) {
    if (endRequested()) throw ProgramEnd{};
    if (repeatsLeft_ > 0) {
      --repeatsLeft_;
      return repeatedKey_;
    }
    if (!inputReady(idle)) return {};
    DWORD pending = 0;
    if (GetNumberOfConsoleInputEvents(session_.input(), &pending) == FALSE) throw ProgramEnd{};
    if (pending == 0) continue;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (ReadConsoleInputW(session_.input(), &record, 1, &got) == FALSE || got == 0)
      throw ProgramEnd{};
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      session_.windowChanged();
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
  FlushConsoleInputBuffer(session_.input());
  map_.reset();
  repeatsLeft_ = 0;
}

// A wait, even of no time, is also what makes wine's console read its
// terminal: without one, keys would never arrive there.
bool ConsoleKeys::inputReady(bool idle) {
  if (idle && output_ != nullptr) output_->flush();
  const HANDLE handles[] = {session_.input(), endEvent()};
  const DWORD count = handles[1] != nullptr ? 2 : 1;
  switch (WaitForMultipleObjects(count, handles, FALSE, idle ? INFINITE : 0)) {
    case WAIT_OBJECT_0: return true;
    case WAIT_TIMEOUT: return false;
    default: throw ProgramEnd{};  // the end of the run, or a console that is gone
  }
}

}  // namespace pivrak
