#include "console/stream_io.h"

#include <unistd.h>

#include <cerrno>

#include "console/program_end.h"
#include "console/terminal.h"

namespace pivrak {

StreamOutput::~StreamOutput() {
  try {
    flushStream();
  } catch (const ProgramEnd&) {
    // A closed pipe at the very end: nothing more to say.
  }
}

void StreamOutput::writeStream(std::string_view bytes) {
  if (used_ + bytes.size() > capacity) {
    flushStream();
    if (bytes.size() > capacity) {
      writeAll(fd_, bytes);
      return;
    }
  }
  // Most pieces are a few bytes: a plain loop beats a call to memcpy.
  char* out = buffer_ + used_;
  for (const char c : bytes) *out++ = c;
  used_ += bytes.size();
}

void StreamOutput::flushStream() {
  if (used_ == 0) return;
  const std::string_view pending(buffer_, used_);
  used_ = 0;  // even when nobody reads any more: never try again
  writeAll(fd_, pending);
}

TextValue StreamKeys::pollKey() {
  if (next_ == end_) refill();
  const char byte = static_cast<char>(buffer_[next_++]);
  return TextValue(std::string_view(&byte, 1));
}

void StreamKeys::refill() {
  if (output_ != nullptr) output_->flushStream();
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
    if (got > 0) {
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
      return;
    }
    if (got < 0 && errno == EINTR) {
      if (terminal_ != nullptr) terminal_->service();
      continue;
    }
    throw ProgramEnd{};  // the end of the input ends the run normally
  }
}

}  // namespace pivrak
