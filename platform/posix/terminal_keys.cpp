#include "platform/posix/terminal_keys.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "errors/program_end.h"

namespace pivrak {

TerminalInput::Taken TerminalDescriptor::take(const timespec* timeout,
                                              std::span<unsigned char> bytes) {
  switch (waitReadable(fd_, timeout, watch_)) {
    case WaitResult::ready: break;
    case WaitResult::signal: return {WhatCame::signal};
    case WaitResult::timeout: return {WhatCame::nothing};
  }
  const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
  if (got < 0 && errno == EINTR) return {WhatCame::signal};
  if (got < 0 && errno == EAGAIN) return {WhatCame::nothing};
  if (got <= 0) throw ProgramEnd{};  // end of input, a hang-up or a dead terminal
  return {WhatCame::bytes, static_cast<std::size_t>(got)};
}

void TerminalDescriptor::discard() { ::tcflush(fd_, TCIFLUSH); }

TextValue TerminalKeys::pollKey(bool idle) {
  bool looked = false;
  for (;;) {
    signals_.service();
    KeyResult result;
    if (decoder_.next(result)) return keyText(result.code);  // "" for a dropped sequence
    if (decoder_.partial()) {
      // The rest may already wait in the terminal's queue (typed while the
      // game was busy): always look before deciding that it never came.
      // A signal that cuts the wait short does not cut the sequence.
      const auto left = sequenceWait - (now_() - lastByte_);
      const auto nanoseconds = std::max<long long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(), 0);
      const timespec timeout{static_cast<std::time_t>(nanoseconds / 1'000'000'000),
                             static_cast<long>(nanoseconds % 1'000'000'000)};
      if (readBytes(&timeout) == WhatCame::nothing && now_() - lastByte_ >= sequenceWait) {
        decoder_.expire();
      }
      continue;
    }
    if (looked) return {};
    looked = true;
    // The queue was read empty a moment ago: a look now would find little
    // more than the wait that follows an empty poll does.
    if (!idle && std::exchange(queueRead_, false)) return {};
    const timespec noWait{};
    if (readBytes(idle ? nullptr : &noWait) != WhatCame::bytes) {
      signals_.service();  // a signal may have cut the wait short
      return {};
    }
  }
}

void TerminalKeys::discardPending() {
  decoder_.reset();
  queueRead_ = false;
  input_.discard();
}

TerminalKeys::WhatCame TerminalKeys::readBytes(const timespec* timeout) {
  // Before a wait that may last, what was printed reaches its stream.
  const bool mayWait = timeout == nullptr || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
  if (output_ != nullptr && mayWait) output_->flush();
  unsigned char bytes[256];
  const TerminalInput::Taken taken = input_.take(timeout, bytes);
  // A read that did not fill the buffer took all that waited.
  queueRead_ = taken.what == WhatCame::bytes && taken.count < sizeof bytes;
  if (taken.what != WhatCame::bytes) return taken.what;
  for (std::size_t i = 0; i < taken.count; ++i) decoder_.feed(bytes[i]);
  lastByte_ = now_();
  return WhatCame::bytes;
}

}  // namespace pivrak
