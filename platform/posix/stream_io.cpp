#include "platform/posix/stream_io.h"

#include <unistd.h>

#include <cerrno>

namespace pivrak {

std::size_t DescriptorBytes::read(std::span<unsigned char> bytes) {
  for (;;) {
    // The wait, not the read, is where a signal is seen: one that came just
    // before a blocking read would wait with it for the next byte.
    if (waitReadable(fd_, nullptr, watch_) == WaitResult::signal) {
      signals_.service();
      continue;
    }
    const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      signals_.service();
      continue;
    }
    return 0;  // the end of the input
  }
}

StreamBuffer::Sink writerSink(OutputWriter& writer, SignalService& signals) {
  return [&writer, &signals](std::string_view bytes) { writer.writeAll(bytes, &signals); };
}

}  // namespace pivrak
