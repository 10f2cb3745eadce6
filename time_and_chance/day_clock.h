#pragma once
// The local time of day, as an hh:mm:ss text and as seconds since midnight.
// Keeps no state: every call takes exactly one reading, so the fields it
// combines always belong to the same instant.

#include <cstdint>
#include <ctime>
#include <functional>

#include "time_and_chance/activity.h"
#include "values/numeric.h"
#include "values/text_value.h"

namespace pivrak {

struct ClockReading {
  std::uint8_t hour, minute, second, hundredth;
};

// A broken-down local time and the nanoseconds within its second as a
// reading: a leap second (tm_sec 60) reads as 59, and the hundredths are cut
// down, never rounded up into the next second.
ClockReading clockReadingOf(const std::tm& local, long nanoseconds);

class DayClock {
 public:
  // Where readings come from: the platform's clock (readSystemClock in
  // console/platform.h), or fixed readings in tests.
  using Source = std::function<ClockReading()>;

  explicit DayClock(Source source);

  // Each reading is noted there, so that a key poll does not sleep past it.
  void watch(Activity* activity) { activity_ = activity; }

  // One reading.
  ClockReading readClock();
  // "hh:mm:ss", rounded to the nearest second, halves up; the hour is never
  // wrapped, so the last half second of the day reads 24:00:00.
  TextValue timeOfDayText();
  // Seconds since midnight with the hundredths, rounded to a Single.
  Single secondsSinceMidnight();

 private:
  Source source_;
  Activity* activity_ = nullptr;
};

}  // namespace pivrak
