#include "platform/windows/stream_io.h"

#include <algorithm>

#include "errors/program_end.h"
#include "platform/windows/end_request.h"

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

std::size_t HandleBytes::read(std::span<unsigned char> bytes) {
  if (endRequested()) return 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
  DWORD got = 0;
  // A pipe whose writer is gone fails with ERROR_BROKEN_PIPE; a file at its
  // end reads nothing. Either is the end of the input.
  if (ReadFile(handle_, bytes.data(), wanted, &got, nullptr) == FALSE) return 0;
  return got;
}

}  // namespace pivrak
