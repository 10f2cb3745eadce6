#include "platform/posix/stream_io.h"

#include <unistd.h>

#include <cerrno>

#include "console/program_end.h"

namespace pivrak {

StreamOutput::StreamOutput(OutputWriter& writer, SignalService& signals)
    : buffer_([&writer, &signals](std::string_view bytes) { writer.writeAll(bytes, &signals); }) {}

StreamOutput::~StreamOutput() {
  try {
    buffer_.flush();
  } catch (const ProgramEnd&) {
    // A closed pipe at the very end: nothing more to say.
  }
}

StreamKeys::StreamKeys(int fd, StreamBuffer* output, SignalService& signals,
                       const OutputWatch* watch)
    : fd_(fd),
      output_(output),
      signals_(signals),
      watch_(watch),
      buffer_(new unsigned char[capacity]) {}

TextValue StreamKeys::pollKey(bool /*idle*/) {
  if (next_ == end_) refill();
  return TextValue::ofCode(buffer_[next_++]);
}

void StreamKeys::refill() {
  if (output_ != nullptr) output_->flush();
  for (;;) {
    // The wait, not the read, is where a signal is seen: one that came just
    // before a blocking read would wait with it for the next byte.
    if (waitReadable(fd_, nullptr, watch_) == WaitResult::signal) {
      signals_.service();
      continue;
    }
    const ssize_t got = ::read(fd_, buffer_.get(), capacity);
    if (got > 0) {
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
      return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      signals_.service();
      continue;
    }
    throw ProgramEnd{};  // the end of the input ends the run normally
  }
}

}  // namespace pivrak
