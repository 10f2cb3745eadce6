#include "platform/posix/acting_on_signals.h"

#include <chrono>

#include "errors/program_end.h"
#include "platform/posix/waiting.h"

namespace pivrak {

TextValue ActingKeys::pollKey(bool idle) {
  for (;;) {
    // Also before a poll that finds a key at hand: a key may come every
    // time, and the signals must not wait for a pause.
    actor_.actOnSignals();
    const TerminalKeys::Polled polled = keys_.poll(idle);
    if (!polled.signalCame) return polled.key;
    // The rest of a sequence is still awaited after the signal; otherwise
    // the poll answers empty once the signal is acted on.
    if (!keys_.midSequence()) {
      actor_.actOnSignals();
      return {};
    }
  }
}

std::size_t ActingBytes::read(std::span<unsigned char> bytes) {
  for (DescriptorBytes::Read got = bytes_.read(bytes);; got = bytes_.read(bytes)) {
    if (!got.signalCame) return got.count;
    actor_.actOnSignals();
  }
}

void ActingPause::pauseSteps(std::uint32_t steps) {
  constexpr long long stepNanoseconds = std::chrono::nanoseconds(step).count();
  const timespec deadline =
      addNanoseconds(monotonicNow(), static_cast<long long>(steps) * stepNanoseconds);
  for (;;) {
    const timespec left = timeLeft(deadline);
    if (left.tv_sec == 0 && left.tv_nsec == 0) return;
    if (waitReadable(-1, &left) == WaitResult::signal) actor_.actOnSignals();
  }
}

StreamBuffer::Sink actingSink(OutputWriter& writer, SignalActor& actor) {
  return [&writer, &actor](std::string_view bytes) {
    using Written = OutputWriter::Written;
    for (Written result = writer.write(bytes); result != Written::all;
         result = writer.write(bytes)) {
      actor.actOnSignals();
      // SIGXFSZ comes with EFBIG: the signal, acted on above, ends the run.
      if (result == Written::gone) throw ProgramEnd{};
    }
  };
}

}  // namespace pivrak
