#include "platform/posix/sleep_pause.h"

#include <chrono>

namespace pivrak {

void SleepPause::pauseSteps(std::uint32_t steps) {
  constexpr long long stepNanoseconds = std::chrono::nanoseconds(step).count();
  const timespec deadline =
      addNanoseconds(monotonicNow(), static_cast<long long>(steps) * stepNanoseconds);
  for (;;) {
    const timespec left = timeLeft(deadline);
    if (left.tv_sec == 0 && left.tv_nsec == 0) return;
    if (waitReadable(-1, &left) == WaitResult::signal) signals_.service();
  }
}

}  // namespace pivrak
