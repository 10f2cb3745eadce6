#include "platform/windows/console_keys.h"

#include <algorithm>

#include "errors/program_end.h"
#include "platform/windows/end_request.h"

namespace pivrak {

TextValue ConsoleKeys::pollKey(bool idle) {
  // What was printed reaches the stream by the poll, as it reaches the screen.
  if (output_ != nullptr) output_->flush();
  for (RecordKeys::Polled polled = keys_.poll(idle);; polled = keys_.poll(idle)) {
    if (!polled.windowChanged) return polled.key;
    if (actor_ != nullptr) actor_->windowChanged();
  }
}

RecordKeys::Polled RecordKeys::poll(bool idle) {
  for (;;) {
    if (endRequested()) throw ProgramEnd{};
    if (repeatsLeft_ > 0) {
      --repeatsLeft_;
      return {keyText(repeatedKey_)};
    }
    if (next_ == end_) {
      next_ = 0;
      end_ = records_.ready(idle) ? records_.take(read_) : 0;
      if (end_ == 0) {
        if (idle) continue;
        return {};
      }
    }
    const INPUT_RECORD& record = read_[next_++];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return {{}, true};
    if (record.EventType != KEY_EVENT) continue;  // mouse, focus and menu events
    const KEY_EVENT_RECORD& keyRecord = record.Event.KeyEvent;
    const KeyResult translation = map_.translate(keyRecord);
    if (translation.kind == KeyResult::Kind::none) continue;
    // A dropped key is an empty poll, as often as it repeats.
    repeatedKey_ = translation.code;
    repeatsLeft_ = keyRecord.wRepeatCount > 1 ? keyRecord.wRepeatCount - 1U : 0U;
    return {keyText(repeatedKey_)};
  }
}

void RecordKeys::discardPending() {
  records_.discard();
  next_ = end_ = 0;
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

// A read blocks while the queue is empty: the count comes first, and the read
// asks for no more than that.
std::size_t ConsoleInputRecords::take(std::span<INPUT_RECORD> records) {
  DWORD pending = 0;
  if (GetNumberOfConsoleInputEvents(input_, &pending) == FALSE) throw ProgramEnd{};
  if (pending == 0 || records.empty()) return 0;
  const DWORD wanted = std::min<DWORD>(pending, static_cast<DWORD>(records.size()));
  DWORD got = 0;
  if (ReadConsoleInputW(input_, records.data(), wanted, &got) == FALSE) throw ProgramEnd{};
  return std::min<std::size_t>(got, wanted);
}

}  // namespace pivrak
