#include "platform/posix/sleep_pause.h"

#include <cerrno>
#include <ctime>

#include "platform/posix/terminal.h"

namespace pivrak {

void SleepPause::pauseSteps(std::uint32_t steps) {
  const long long total = static_cast<long long>(steps) * stepNanoseconds;
  timespec left{static_cast<std::time_t>(total / 1'000'000'000),
                static_cast<long>(total % 1'000'000'000)};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (terminal_ != nullptr) terminal_->service();
  }
}

}  // namespace pivrak
