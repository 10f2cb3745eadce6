#include "console/day_clock.h"

#include <time.h>  // NOLINT(modernize-deprecated-headers): localtime_r is POSIX

#include <string>
#include <utility>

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

DayClock::DayClock(Source source) : source_(std::move(source)) {}

ClockReading DayClock::readClock() { return source_(); }

namespace {

void appendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}

}  // namespace

TextValue DayClock::timeOfDayText() {
  const ClockReading reading = readClock();
  int hour = reading.hour;
  int minute = reading.minute;
  int second = reading.second;
  if (reading.hundredth >= 50) {
    if (++second == 60) {
      second = 0;
      if (++minute == 60) {
        minute = 0;
        ++hour;
      }
    }
  }
  std::string text;
  appendTwoDigits(text, hour);
  text += ':';
  appendTwoDigits(text, minute);
  text += ':';
  appendTwoDigits(text, second);
  return TextValue(text);
}

Single DayClock::secondsSinceMidnight() {
  const ClockReading reading = readClock();
  const int minutes = reading.hour * 60 + reading.minute;
  // Whole hundredths, held exactly, then one division and one rounding.
  double x = minutes;
  x = x * 60;
  x = x + reading.second;
  x = x * 100;
  x = x + reading.hundredth;
  x = x / 100;
  return static_cast<Single>(x);
}

}  // namespace pivrak
