// The local time of day from the C library: the wall clock (timespec_get)
// and the time zone (TZ, the system's, the browser's on the page) through
// localtime. The clock of every platform whose C library serves, kept apart
// from the console's library (pivrak_c_library_clock) so that a platform
// with a clock of its own links only that.

#include <ctime>

#include "console/platform.h"

namespace pivrak {

ClockReading readSystemClock() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  // One thread reads the clock: localtime's shared result is ours alone.
  const std::tm* local = std::localtime(&now.tv_sec);
  return clockReadingOf(local != nullptr ? *local : std::tm{}, now.tv_nsec);
}

}  // namespace pivrak
