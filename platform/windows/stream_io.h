#pragma once
// Redirected standard input and output, read and written in binary with
// ReadFile and WriteFile (no C runtime text mode): one byte per key poll,
// printed text with CR LF line ends. The output is flushed before every
// read that could wait and at the end; a closed pipe ends the run quietly.

#include <cstddef>
#include <string_view>

#include "console/stream_buffer.h"
#include "console/text_console.h"
#include "platform/windows/win32.h"

namespace pivrak {

// Writes all of bytes; a pipe that nobody reads any more, or any other
// failure of the stream, ends the run (ProgramEnd).
void writeAll(HANDLE handle, std::string_view bytes);

// A standard handle is the console (and not a file, a pipe or NUL).
bool isConsole(HANDLE handle);

class StreamOutput : public ConsoleOutput {
 public:
  explicit StreamOutput(HANDLE handle);
  ~StreamOutput() override;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;
  StreamOutput(StreamOutput&&) = delete;
  StreamOutput& operator=(StreamOutput&&) = delete;
  void present(const Screen&) override {}
  StreamBuffer* stream() override { return &buffer_; }
  bool isTerminal() const override { return false; }

 private:
  StreamBuffer buffer_;
};

class StreamKeys : public KeySource {
 public:
  // output: flushed before a read that could wait (may be null).
  StreamKeys(HANDLE handle, StreamBuffer* output)  // NOLINT(*-member-init): filled before read
      : handle_(handle), output_(output) {}
  TextValue pollKey(bool idle) override;
  // Redirected input is read as it comes; nothing is typed ahead to drop.
  void discardPending() override {}
  bool isTerminal() const override { return false; }

 private:
  void refill();

  HANDLE handle_;
  StreamBuffer* output_;
  unsigned char buffer_[64 * 1024];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace pivrak
