#include "platform/posix/terminal_keys.h"

#include <algorithm>
#include <utility>

namespace pivrak {

TerminalKeys::Polled TerminalKeys::poll(bool idle) {
  bool looked = false;
  for (;;) {
    KeyResult result;
    if (decoder_.next(result)) return {keyText(result.code)};  // "" for a dropped sequence
    if (decoder_.partial()) {
      // The rest may already wait in the terminal's queue (typed while the
      // game was busy): always look before deciding that it never came.
      // A signal that cuts the wait short does not cut the sequence.
      const auto left = sequenceWait - (now_() - lastByte_);
      const auto nanoseconds = std::max<long long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(), 0);
      const timespec timeout{static_cast<std::time_t>(nanoseconds / 1'000'000'000),
                             static_cast<long>(nanoseconds % 1'000'000'000)};
      const WhatCame came = readBytes(&timeout);
      if (came == WhatCame::signal) return {{}, true};
      if (came == WhatCame::nothing && now_() - lastByte_ >= sequenceWait) decoder_.expire();
      continue;
    }
    if (looked) return {};
    looked = true;
    // The queue was read empty a moment ago: a look now would find little
    // more than the wait that follows an empty poll does.
    if (!idle && std::exchange(queueRead_, false)) return {};
    const timespec noWait{};
    const WhatCame came = readBytes(idle ? nullptr : &noWait);
    if (came == WhatCame::signal) return {{}, true};
    if (came == WhatCame::nothing) return {};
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
  // The time matters only to a sequence left open: a key that came whole
  // costs no look at the clock.
  if (decoder_.partial()) lastByte_ = now_();
  return WhatCame::bytes;
}

}  // namespace pivrak
