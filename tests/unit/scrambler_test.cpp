#include "game/scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/word_list.h"
#include "tests/unit/console_fixture.h"
#include "time_and_chance/day_clock.h"
#include "time_and_chance/random_generator.h"

namespace pivrak {
namespace {

std::string text(const TextValue& value) { return std::string(value.view()); }

class ScramblerTest : public ::testing::Test {
 protected:
  // A fresh record for each scramble: the arrays are created once per run.
  std::unique_ptr<GameState> scramble(const std::string& word) {
    auto state = std::make_unique<GameState>();
    state->word = TextValue(word);
    state->wordLength = static_cast<Single>(word.size());
    scrambleWord(context, *state);
    return state;
  }

  pivrak::testkit::ConsoleFixture io;
  DayClock clock{[] { return ClockReading{0, 0, 0, 0}; }};
  RandomGenerator random;
  WordList words;
  GameContext context{io.console, clock, random, words};
};

TEST_F(ScramblerTest, ArrangementIsAPermutationThatDiffersFromTheWord) {
  for (const std::string word : {"AB", "AAB", "HA-HA", "SUCCESS", "HELLO", "INTERNATIONAL"}) {
    const auto length = static_cast<std::int16_t>(word.size());
    for (std::uint32_t run = 0; run < 200; ++run) {
      random.setState(run * 83885u);
      const auto state = scramble(word);
      ASSERT_NE(text(state->arrangement), word);

      ASSERT_EQ(state->letters.upperBound(), length + 1);
      ASSERT_EQ(state->slots.upperBound(), length + 1);
      std::string joined;
      for (std::int16_t i = 1; i <= length; ++i) {
        ASSERT_EQ(text(state->letters.element(i)), word.substr(static_cast<std::size_t>(i - 1), 1));
        const std::string slot = text(state->slots.element(i));
        ASSERT_EQ(slot.size(), 1u) << word << " slot " << i;
        joined += slot;
      }
      EXPECT_EQ(text(state->arrangement), joined);
      std::string placed = joined;
      std::string sorted = word;
      std::sort(placed.begin(), placed.end());
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(placed, sorted) << word << " -> " << joined;
      const auto last = static_cast<std::int16_t>(length + 1);
      for (const TextArray* array : {&state->letters, &state->slots}) {
        EXPECT_TRUE(array->element(0).empty());
        EXPECT_TRUE(array->element(last).empty());
      }
    }
  }
}

TEST_F(ScramblerTest, SameGeneratorStateGivesSameArrangement) {
  for (const std::uint32_t start : {0u, 327680u, 16777215u}) {
    random.setState(start);
    const std::string first = text(scramble("ECONOMICS")->arrangement);
    const std::uint32_t after = random.state();
    random.setState(start);
    EXPECT_EQ(text(scramble("ECONOMICS")->arrangement), first);
    EXPECT_EQ(random.state(), after);
  }
}

TEST_F(ScramblerTest, DifferingOrderingsComeEquallyOften) {
  struct Case {
    std::string word;
    std::vector<std::string> results;
  };
  // For "AAB" the exchange of the two A's spells the word too and is thrown
  // away, leaving two results.
  const Case cases[] = {{"ABC", {"ACB", "BAC", "BCA", "CAB", "CBA"}}, {"AAB", {"ABA", "BAA"}}};
  constexpr int runs = 6000;
  for (const Case& c : cases) {
    std::map<std::string, int> counts;
    for (int run = 0; run < runs; ++run) {
      ++counts[text(scramble(c.word)->arrangement)];
    }
    EXPECT_EQ(counts.size(), c.results.size()) << c.word;
    const int expected = runs / static_cast<int>(c.results.size());
    for (const std::string& result : c.results) {
      EXPECT_GT(counts[result], expected * 85 / 100) << c.word << " " << result;
      EXPECT_LT(counts[result], expected * 115 / 100) << c.word << " " << result;
    }
  }
}

TEST_F(ScramblerTest, EveryDrawTakesOneValueIncludingRejectedAndDiscarded) {
  // For "AB" a pass puts A into slot floor(2x) + 1, then draws for B until a
  // value lands in the other slot; a pass that leaves A in slot 1 spells the
  // word and is thrown away. Counted here on a replay of the same values.
  for (std::uint32_t start = 0; start < 50; ++start) {
    random.setState(start * 335545u);
    RandomGenerator replay = random;
    int draws = 0;
    int passes = 0;
    int slotOfA = 0;
    do {
      ++passes;
      ++draws;
      slotOfA = replay.nextRandom() < 0.5f ? 1 : 2;
      int slotOfB = 0;
      do {
        ++draws;
        slotOfB = replay.nextRandom() < 0.5f ? 1 : 2;
      } while (slotOfB == slotOfA);
    } while (slotOfA == 1);

    const auto state = scramble("AB");
    EXPECT_EQ(text(state->arrangement), "BA");
    EXPECT_EQ(random.state(), replay.state())
        << "start " << start << ": " << draws << " draws in " << passes << " passes";
  }
}

TEST_F(ScramblerTest, WordThatCannotDifferIsLeftAfterOnePass) {
  for (const std::string word : {"", "A", "AAA", "!!!!!!!!!!"}) {
    random.setState(12345);
    const auto state = scramble(word);
    EXPECT_EQ(text(state->arrangement), word);
    // One pass ends with the draw that first hits the last free slot.
    RandomGenerator replay;
    replay.setState(12345);
    const auto length = static_cast<Single>(word.size());
    std::vector<bool> hit(word.size(), false);
    auto missing = word.size();
    while (missing > 0) {
      const auto slot = static_cast<std::size_t>(replay.nextRandom() * length);
      if (!hit[slot]) {
        hit[slot] = true;
        --missing;
      }
    }
    EXPECT_EQ(random.state(), replay.state()) << word;
  }
}

}  // namespace
}  // namespace pivrak
