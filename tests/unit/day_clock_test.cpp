#include "time_and_chance/day_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "console/platform.h"

namespace pivrak {
namespace {

struct RoundingCase {
  ClockReading reading;
  const char* text;
  Single seconds;
};

class DayClockRoundingTest : public testing::TestWithParam<RoundingCase> {};

TEST_P(DayClockRoundingTest, TextAndSecondsFromOneReading) {
  const RoundingCase& c = GetParam();
  int calls = 0;
  DayClock clock([&] {
    ++calls;
    return c.reading;
  });
  EXPECT_EQ(std::string(clock.timeOfDayText().view()), c.text);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(clock.secondsSinceMidnight(), c.seconds);
  EXPECT_EQ(calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Readings, DayClockRoundingTest,
                         testing::Values(RoundingCase{{0, 0, 0, 0}, "00:00:00", 0.0f},
                                         RoundingCase{{9, 5, 3, 49}, "09:05:03", 32703.49f},
                                         RoundingCase{{9, 5, 3, 50}, "09:05:04", 32703.5f},
                                         RoundingCase{{12, 34, 59, 50}, "12:35:00", 45299.5f},
                                         RoundingCase{{12, 59, 59, 50}, "13:00:00", 46799.5f},
                                         RoundingCase{{23, 59, 59, 50}, "24:00:00", 86399.5f},
                                         RoundingCase{{23, 59, 59, 99}, "24:00:00", 86399.9921875f},
                                         RoundingCase{{12, 0, 0, 50}, "12:00:01", 43200.5f},
                                         RoundingCase{{0, 0, 0, 1}, "00:00:00", 0.01f},
                                         RoundingCase{{10, 20, 30, 0}, "10:20:30", 37230.0f}));

TEST(DayClockTest, SecondsRoundOnceFromTheExactQuotient) {
  // The nearest Singles, written out: 0.01 lies just below, and the last
  // hundredth of the day rounds up to 86399.9921875.
  DayClock early([] { return ClockReading{0, 0, 0, 1}; });
  EXPECT_EQ(static_cast<double>(early.secondsSinceMidnight()), 0.00999999977648258209228515625);
  DayClock late([] { return ClockReading{23, 59, 59, 99}; });
  EXPECT_EQ(static_cast<double>(late.secondsSinceMidnight()), 86399.9921875);
}

TEST(DayClockTest, BrokenDownTimeReadsLeapSecondAs59AndCutsTheHundredths) {
  struct Case {
    int hour, minute, second;
    long nanoseconds;
    ClockReading reading;
  };
  const Case cases[] = {
      {10, 20, 30, 0, {10, 20, 30, 0}},          {10, 20, 30, 9'999'999, {10, 20, 30, 0}},
      {10, 20, 30, 10'000'000, {10, 20, 30, 1}}, {10, 20, 30, 999'999'999, {10, 20, 30, 99}},
      {23, 59, 60, 0, {23, 59, 59, 0}},          {23, 59, 60, 999'999'999, {23, 59, 59, 99}},
  };
  for (const Case& c : cases) {
    std::tm local{};
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    const ClockReading r = clockReadingOf(local, c.nanoseconds);
    const auto fields = [](const ClockReading& x) {
      return std::vector<int>{x.hour, x.minute, x.second, x.hundredth};
    };
    EXPECT_EQ(fields(r), fields(c.reading)) << c.second << " s " << c.nanoseconds << " ns";
  }
}

TEST(DayClockTest, SystemClockFieldsInRange) {
  DayClock clock(readSystemClock);
  for (int i = 0; i < 50; ++i) {
    const ClockReading r = clock.readClock();
    EXPECT_LE(r.hour, 23);
    EXPECT_LE(r.minute, 59);
    EXPECT_LE(r.second, 59);
    EXPECT_LE(r.hundredth, 99);
  }
  const std::string text(clock.timeOfDayText().view());
  ASSERT_EQ(text.size(), 8u);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 2 || i == 5) {
      EXPECT_EQ(text[i], ':');
    } else {
      EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
    }
  }
  const Single seconds = clock.secondsSinceMidnight();
  EXPECT_GE(seconds, 0.0f);
  EXPECT_LE(seconds, 86399.9921875f);
}

}  // namespace
}  // namespace pivrak
