#include "time_and_chance/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "values/bit_pattern.h"

namespace pivrak {
namespace {

constexpr Single valueOf(std::uint32_t state) { return static_cast<Single>(state) / 16777216.0f; }

TEST(RandomGeneratorTest, UnseededDrawsFollowTheRecurrence) {
  RandomGenerator random;
  EXPECT_EQ(random.state(), 327680u);
  for (const std::uint32_t expected : {1547971u, 5541498u, 7297877u}) {
    EXPECT_EQ(random.nextRandom(), valueOf(expected));
    EXPECT_EQ(random.state(), expected);
  }
}

TEST(RandomGeneratorTest, SelectorOneActsAsPlainDraw) {
  RandomGenerator plain;
  RandomGenerator selected;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(selected.nextRandom(1.0f), plain.nextRandom());
  }
  EXPECT_EQ(selected.state(), plain.state());
}

TEST(RandomGeneratorTest, ZeroPatternSelectorRepeatsCurrentValue) {
  RandomGenerator random;
  EXPECT_EQ(random.nextRandom(0.0f), 5.0f / 256.0f);
  EXPECT_EQ(random.state(), 327680u);
  // A positive subnormal whose upper 16 bits are zero acts the same.
  EXPECT_EQ(random.nextRandom(bitPattern<Single>(0x0000FFFFu)), 5.0f / 256.0f);
  EXPECT_EQ(random.nextRandom(1.0f), valueOf(1547971));
  // The smallest pattern with a non-zero upper half steps.
  EXPECT_EQ(random.nextRandom(bitPattern<Single>(0x00010000u)), valueOf(5541498));
}

TEST(RandomGeneratorTest, NegativeSelectorResetsFromItsPattern) {
  struct Case {
    Single selector;
    std::uint32_t resetState;
    std::uint32_t drawnState;
  };
  const Case cases[] = {{-1.0f, 8388799, 1464454}, {-0.0f, 128, 13147459}};
  for (const Case& c : cases) {
    RandomGenerator random;
    RandomGenerator reset;
    reset.setState(c.resetState);
    EXPECT_EQ(reset.nextRandom(), valueOf(c.drawnState));
    for (int call = 0; call < 3; ++call) {
      EXPECT_EQ(random.nextRandom(c.selector), valueOf(c.drawnState))
          << "selector " << c.selector << " call " << call;
      EXPECT_EQ(random.state(), c.drawnState);
      random.nextRandom();  // whatever came before plays no part
    }
  }
}

TEST(RandomGeneratorTest, SeedingFromProgramStart) {
  struct Case {
    double seed;
    std::uint32_t seededState;
    std::uint32_t drawnState;
  };
  const Case cases[] = {
      {0.0, 0, 2531011},
      {1.0, 4190208, 2543299},
      // The seconds of 10:20:30.00 widened from a Single.
      {37230.0, 7152128, 15153347},
  };
  for (const Case& c : cases) {
    RandomGenerator random;
    random.seedRandom(c.seed);
    EXPECT_EQ(random.state(), c.seededState) << "seed " << c.seed;
    EXPECT_EQ(random.nextRandom(), valueOf(c.drawnState)) << "seed " << c.seed;
  }
}

TEST(RandomGeneratorTest, SeedingKeepsTheLowByte) {
  RandomGenerator random;
  random.nextRandom();  // state 1547971, low byte 195
  random.seedRandom(0.0);
  EXPECT_EQ(random.state(), 195u);
}

TEST(RandomGeneratorTest, SeedIgnoresTheLowerHalfOfItsPattern) {
  const double seed = 1234.5678;
  const auto pattern = bitPattern<std::uint64_t>(seed);
  const auto sibling = bitPattern<double>((pattern & 0xFFFFFFFF00000000ull) | 0x9ABCDEF1ull);
  ASSERT_NE(seed, sibling);
  RandomGenerator a;
  RandomGenerator b;
  a.seedRandom(seed);
  b.seedRandom(sibling);
  EXPECT_EQ(a.state(), b.state());
  // The upper half does count.
  RandomGenerator c;
  c.seedRandom(bitPattern<double>(pattern ^ (1ull << 32)));
  EXPECT_NE(c.state(), a.state());
}

TEST(RandomGeneratorTest, StepReachesBothEndsOfTheRange) {
  struct Case {
    std::uint32_t from;
    std::uint32_t to;
    Single value;
  };
  const Case cases[] = {
      {7403073, 0, 0.0f},
      {12436716, 16777215, 1.0f - 1.0f / 16777216.0f},
      {0, 2531011, valueOf(2531011)},
  };
  for (const Case& c : cases) {
    RandomGenerator random;
    random.setState(c.from);
    EXPECT_EQ(random.nextRandom(), c.value) << "from " << c.from;
    EXPECT_EQ(random.state(), c.to);
  }
  EXPECT_LT(1.0f - 1.0f / 16777216.0f, 1.0f);
}

}  // namespace
}  // namespace pivrak
