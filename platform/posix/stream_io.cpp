#include "platform/posix/stream_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/waiting.h"

namespace pivrak {

DescriptorBytes::Read DescriptorBytes::read(std::span<unsigned char> bytes) {
  // The wait, not the read, is where a signal is seen: one that came just
  // before a blocking read would wait with it for the next byte.
  if (waitReadable(fd_, nullptr, watch_) == WaitResult::signal) return {0, true};
  const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
  if (got > 0) return {static_cast<std::size_t>(got)};
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return {0, true};
  return {};  // the end of the input
}

}  // namespace pivrak
