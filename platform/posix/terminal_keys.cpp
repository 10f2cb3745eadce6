#include "platform/posix/terminal_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/program_end.h"

namespace pivrak {

TextValue TerminalKeys::pollKey(bool /*idle*/) {
  bool waited = false;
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
      const auto waitedSoFar = std::chrono::steady_clock::now() - lastByte_;
      const auto left =
          sequenceWait - std::chrono::duration_cast<std::chrono::milliseconds>(waitedSoFar);
      if (!readBytes(std::max(left, std::chrono::milliseconds{0})) &&
          std::chrono::steady_clock::now() - lastByte_ >= sequenceWait) {
        decoder_.expire();
      }
      continue;
    }
    if (waited) return {};
    waited = true;
    if (!readBytes(idleWait)) return {};
  }
}

void TerminalKeys::discardPending() {
  decoder_.reset();
  ::tcflush(fd_, TCIFLUSH);
}

bool TerminalKeys::readBytes(std::chrono::milliseconds timeout) {
  if (output_ != nullptr) output_->flush();
  pollfd ready{fd_, POLLIN, 0};
  const int count = ::poll(&ready, 1, static_cast<int>(timeout.count()));
  if (count == 0) return false;
  if (count < 0) {
    if (errno == EINTR) return false;  // a signal: the caller services it
    throw ProgramEnd{};
  }
  if ((ready.revents & POLLIN) == 0) throw ProgramEnd{};  // hung up: end promptly
  unsigned char bytes[256];
  const ssize_t got = ::read(fd_, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (got <= 0) throw ProgramEnd{};  // end of input or a dead terminal
  for (ssize_t i = 0; i < got; ++i) decoder_.feed(bytes[i]);
  lastByte_ = std::chrono::steady_clock::now();
  return true;
}

}  // namespace pivrak
