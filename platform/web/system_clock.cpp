// The local time of day on the page: the browser's own clock and time zone.

#include <emscripten.h>

#include "console/day_clock.h"

namespace pivrak {

namespace {

// Hundredths of a second since local midnight, cut down.
// clang-format off
EM_JS(int, pageLocalHundredths, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
         Math.floor(now.getMilliseconds() / 10);
});
// clang-format on

}  // namespace

ClockReading readSystemClock() {
  int left = pageLocalHundredths();
  const auto hundredth = static_cast<std::uint8_t>(left % 100);
  left /= 100;
  const auto second = static_cast<std::uint8_t>(left % 60);
  left /= 60;
  const auto minute = static_cast<std::uint8_t>(left % 60);
  const auto hour = static_cast<std::uint8_t>(left / 60);
  return ClockReading{hour, minute, second, hundredth};
}

}  // namespace pivrak
