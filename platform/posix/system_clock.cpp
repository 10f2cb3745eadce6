// The local time of day on POSIX: the wall clock through the C library.

#include <time.h>  // NOLINT(modernize-deprecated-headers): localtime_r is POSIX

#include "console/day_clock.h"

namespace pivrak {

ClockReading readSystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second (tm_sec 60) is held at 59 so that the fields stay in range.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return ClockReading{static_cast<std::uint8_t>(local.tm_hour),
                      static_cast<std::uint8_t>(local.tm_min), static_cast<std::uint8_t>(second),
                      static_cast<std::uint8_t>(now.tv_nsec / 10000000)};
}

}  // namespace pivrak
