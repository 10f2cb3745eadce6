// The local time of day on POSIX: the wall clock through the C library.

#include <time.h>  // NOLINT(modernize-deprecated-headers): localtime_r is POSIX

#include "console/day_clock.h"

namespace pivrak {

ClockReading readSystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return clockReadingOf(local, now.tv_nsec);
}

}  // namespace pivrak
