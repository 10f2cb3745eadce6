// The local time of day on Windows: GetLocalTime, whose milliseconds are cut
// down to hundredths.

#include "console/platform.h"
#include "platform/windows/win32.h"

namespace pivrak {

ClockReading readSystemClock() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return ClockReading{static_cast<std::uint8_t>(local.wHour),
                      static_cast<std::uint8_t>(local.wMinute),
                      static_cast<std::uint8_t>(local.wSecond > 59 ? 59 : local.wSecond),
                      static_cast<std::uint8_t>(local.wMilliseconds / 10)};
}

}  // namespace pivrak
