#pragma once
// Redirected standard input and output on Windows, read and written in
// binary with ReadFile and WriteFile (no C runtime text mode); console/
// stream_io.h holds what is the same everywhere. A closed pipe ends the run
// quietly.

#include <cstddef>
#include <span>
#include <string_view>

#include "console/stream_io.h"
#include "platform/windows/win32.h"

namespace pivrak {

// Writes all of bytes; a pipe that nobody reads any more, or any other
// failure of the stream, ends the run (ProgramEnd).
void writeAll(HANDLE handle, std::string_view bytes);

// A standard handle is the console (and not a file, a pipe or NUL).
bool isConsole(HANDLE handle);

class HandleBytes : public ByteSource {
 public:
  explicit HandleBytes(HANDLE handle) : handle_(handle) {}
  // The end of the run, asked for by a close of the window, is the end of
  // the input too.
  std::size_t read(std::span<unsigned char> bytes) override;

 private:
  HANDLE handle_;
};

}  // namespace pivrak
