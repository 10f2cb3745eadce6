#include "platform/posix/terminal_keys.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/program_end.h"

namespace pivrak {

TextValue TerminalKeys::pollKey(bool idle) {
  bool looked = false;
  for (;;) {
    terminal_.service();
    KeyDecoder::Result result;
    if (decoder_.next(result)) {
      return result.kind == KeyDecoder::Result::Kind::key ? result.key : TextValue();
    }
    if (decoder_.partial()) {
      // The rest may already wait in the terminal's queue (typed while the
      // game was busy): always look before deciding that it never came.
      // A signal that cuts the wait short does not cut the sequence.
      const auto left = sequenceWait - (std::chrono::steady_clock::now() - lastByte_);
      const auto nanoseconds = std::max<long long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(), 0);
      const timespec timeout{static_cast<std::time_t>(nanoseconds / 1'000'000'000),
                             static_cast<long>(nanoseconds % 1'000'000'000)};
      if (readBytes(&timeout) == Read::nothing &&
          std::chrono::steady_clock::now() - lastByte_ >= sequenceWait) {
        decoder_.expire();
      }
      continue;
    }
    if (looked) return {};
    looked = true;
    const timespec noWait{};
    if (readBytes(idle ? nullptr : &noWait) != Read::bytes) {
      terminal_.service();  // a signal may have cut the wait short
      return {};
    }
  }
}

void TerminalKeys::discardPending() {
  decoder_.reset();
  ::tcflush(fd_, TCIFLUSH);
}

TerminalKeys::Read TerminalKeys::readBytes(const timespec* timeout) {
  // Before a wait that may last, what was printed reaches its stream.
  const bool mayWait = timeout == nullptr || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
  if (output_ != nullptr && mayWait) output_->flush();
  switch (waitReadable(fd_, timeout, watch_)) {
    case WaitResult::ready: break;
    case WaitResult::signal: return Read::signal;
    case WaitResult::timeout: return Read::nothing;
  }
  unsigned char bytes[256];
  const ssize_t got = ::read(fd_, bytes, sizeof bytes);
  if (got < 0 && errno == EINTR) return Read::signal;
  if (got < 0 && errno == EAGAIN) return Read::nothing;
  if (got <= 0) throw ProgramEnd{};  // end of input, a hang-up or a dead terminal
  for (ssize_t i = 0; i < got; ++i) decoder_.feed(bytes[i]);
  lastByte_ = std::chrono::steady_clock::now();
  return Read::bytes;
}

}  // namespace pivrak
