/*
 * Turns readings of the local time into text and into seconds. Readings come from the source given
 * at construction, and each one is noted in the watched activity, if there is one, before the
 * source is called. The text rounds to whole seconds, while the number keeps the hundredths.
 */
#include "time_and_chance/day_clock.h"

#include <algorithm>
#include <string>
#include <utility>

namespace pivrak {

ClockReading clockReadingOf(const std::tm& local, long nanoseconds) {
  constexpr long nanosecondsPerHundredth = 10'000'000;
  return ClockReading{static_cast<std::uint8_t>(local.tm_hour),
                      static_cast<std::uint8_t>(local.tm_min),
                      static_cast<std::uint8_t>(std::min(local.tm_sec, 59)),
                      static_cast<std::uint8_t>(nanoseconds / nanosecondsPerHundredth)};
}

DayClock::DayClock(Source source) : source_(std::move(source)) {}

ClockReading DayClock::readClock() {
  if (activity_ != nullptr) activity_->note();
  return source_();
}

namespace {

// Works for 0 to 99 only; 100 would give a first character that is not a digit.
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
  // The carry can run through all three fields: 10:59:59.50 becomes 11:00:00.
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
  // 10:20:30.25 gives 620 minutes, then 3723025 hundredths, then 37230.25.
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
