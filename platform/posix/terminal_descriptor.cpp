/*
 * Turns one wait and one read on a descriptor into an answer of bytes, nothing or a signal, and
 * ends the run by exception once the input is over.
 */
#include "platform/posix/terminal_descriptor.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "errors/program_end.h"
#include "platform/posix/waiting.h"

namespace pivrak {

TerminalInput::Taken TerminalDescriptor::take(const timespec* timeout,
                                              std::span<unsigned char> bytes) {
  switch (waitReadable(fd_, timeout, watch_)) {
    case WaitResult::ready: break;
    case WaitResult::signal: return {WhatCame::signal};
    case WaitResult::timeout: return {WhatCame::nothing};
  }
  const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
  // errno counts only after a negative result: a read of 0 leaves an earlier call's EINTR in
  // place, and that must not hide the end of input.
  if (got < 0 && errno == EINTR) return {WhatCame::signal};
  if (got < 0 && errno == EAGAIN) return {WhatCame::nothing};
  if (got <= 0) throw ProgramEnd{};  // end of input, a hang-up or a dead terminal
  return {WhatCame::bytes, static_cast<std::size_t>(got)};
}

void TerminalDescriptor::discard() { ::tcflush(fd_, TCIFLUSH); }

}  // namespace pivrak
