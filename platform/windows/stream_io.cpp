#include "platform/windows/stream_io.h"

#include <algorithm>

#include "console/program_end.h"
#include "platform/windows/console_session.h"

namespace pivrak {

void writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == FALSE || written == 0) {
      throw ProgramEnd{};  // ERROR_BROKEN_PIPE, ERROR_NO_DATA: nobody is reading any more
    }
    bytes.remove_prefix(written);
  }
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != FALSE;
}

StreamOutput::StreamOutput(HANDLE handle)
    : buffer_([handle](std::string_view bytes) { writeAll(handle, bytes); }) {}

StreamOutput::~StreamOutput() {
  try {
    buffer_.flush();
  } catch (const ProgramEnd&) {
    // A closed pipe at the very end: nothing more to say.
  }
}

TextValue StreamKeys::pollKey(bool /*idle*/) {
  if (next_ == end_) refill();
  return TextValue::ofCode(buffer_[next_++]);
}

void StreamKeys::refill() {
  if (output_ != nullptr) output_->flush();
  if (endRequested()) throw ProgramEnd{};
  DWORD got = 0;
  // A pipe whose writer is gone fails with ERROR_BROKEN_PIPE; a file at its
  // end reads nothing. Either is the end of the input, which ends the run.
  if (ReadFile(handle_, buffer_, sizeof buffer_, &got, nullptr) == FALSE || got == 0) {
    throw ProgramEnd{};
  }
  next_ = 0;
  end_ = got;
}

}  // namespace pivrak
