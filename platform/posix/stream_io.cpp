#include "platform/posix/stream_io.h"

#include <unistd.h>

#include <cerrno>

#include "errors/program_end.h"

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

void writeAll(OutputWriter& writer, std::string_view bytes, SignalService& signals) {
  using Written = OutputWriter::Written;
  for (Written result = writer.write(bytes); result != Written::all; result = writer.write(bytes)) {
    signals.service();
    // SIGXFSZ comes with EFBIG: the signal, acted on above, ends the run.
    if (result == Written::gone) throw ProgramEnd{};
  }
}

StreamBuffer::Sink writerSink(OutputWriter& writer, SignalService& signals) {
  return [&writer, &signals](std::string_view bytes) { writeAll(writer, bytes, signals); };
}

}  // namespace pivrak
