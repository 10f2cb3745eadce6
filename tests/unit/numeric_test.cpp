#include "values/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/unit/expect_run_time_error.h"

namespace pivrak {
namespace {

using testkit::raisesRunTimeError;

TEST(Numeric, RoundToIntTakesHalvesToEven) {
  const struct {
    Extended x;
    std::int16_t result;
  } cases[] = {
      {2.5L, 2},           {3.5L, 4},           {-2.5L, -2},       {0.5L, 0},
      {-0.5L, 0},          {1.4999L, 1},        {32767.4L, 32767}, {32766.5L, 32766},
      {-32768.0L, -32768}, {-32768.5L, -32768}, {7.0L, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.x), c.result) << c.x;
}

TEST(Numeric, RoundToIntOverflowsOutsideSixteenBits) {
  for (const Extended x :
       {32767.5L, 32768.0L, -32768.6L, -32769.0L, 1e30L, std::numeric_limits<Extended>::quiet_NaN(),
        std::numeric_limits<Extended>::infinity()}) {
    EXPECT_TRUE(raisesRunTimeError([&] { roundToInt(x); }, "Overflow")) << x;
  }
}

TEST(Numeric, FloorOfGoesTowardMinusInfinityAtFullPrecision) {
  EXPECT_EQ(floorOf(-2.5L), -3.0L);
  EXPECT_EQ(floorOf(2.5L), 2.0L);
  EXPECT_EQ(floorOf(-3.0L), -3.0L);
  // Just below 1 by less than a double can hold: a detour through double
  // would give 1.
  EXPECT_EQ(floorOf(1.0L - LDBL_EPSILON / 2), 0.0L);
}

TEST(Numeric, StoreSingleRoundsToTheNearestSingle) {
  EXPECT_EQ(storeSingle(1.5L), 1.5f);
  EXPECT_EQ(storeSingle(16777217.0L), 16777216.0f);  // tie to even
  // Above the largest Single, but still rounding down to it.
  EXPECT_EQ(storeSingle(3.4028235e38L), FLT_MAX);
  // Underflow passes silently.
  EXPECT_EQ(storeSingle(1e-50L), 0.0f);
}

TEST(Numeric, StoreSingleOverflowsFromTheLargestSinglePlusHalfAnUlp) {
  // The last place of the largest Single is 2^104: from half of it on, the
  // value would round to infinity (the tie goes away from its odd last digit).
  const Extended halfwayUp = Extended{FLT_MAX} + 0x1p103L;
  const Extended justBelow = std::nextafter(halfwayUp, Extended{0});
  EXPECT_EQ(storeSingle(justBelow), FLT_MAX);
  EXPECT_EQ(storeSingle(-justBelow), -FLT_MAX);
  EXPECT_TRUE(raisesRunTimeError([&] { storeSingle(halfwayUp); }, "Overflow"));
  EXPECT_TRUE(raisesRunTimeError([&] { storeSingle(-halfwayUp); }, "Overflow"));
}

TEST(Numeric, StoreSingleOverflowsBeyondTheSingleRange) {
  for (const Extended x : {1e39L, -1e39L, 3.5e38L, std::numeric_limits<Extended>::infinity(),
                           std::numeric_limits<Extended>::quiet_NaN()}) {
    EXPECT_TRUE(raisesRunTimeError([&] { storeSingle(x); }, "Overflow")) << x;
  }
}

}  // namespace
}  // namespace pivrak
