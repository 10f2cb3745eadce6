#include "platform/posix/stream_io.h"

#include <unistd.h>

#include <cerrno>

#include "console/program_end.h"
#include "platform/posix/terminal.h"

namespace pivrak {

StreamOutput::StreamOutput(int fd)
    : buffer_([fd](std::string_view bytes) { writeAll(fd, bytes); }) {}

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
