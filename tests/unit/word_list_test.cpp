#include "game/word_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/console_fixture.h"
#include "tests/unit/expect_run_time_error.h"
#include "time_and_chance/day_clock.h"
#include "time_and_chance/random_generator.h"

namespace pivrak {
namespace {

std::string text(const TextValue& value) { return std::string(value.view()); }

// Whether the next read stops with the message.
testing::AssertionResult readStops(WordList& words, std::string_view message) {
  return testkit::raisesRunTimeError([&] { words.readWord(); }, message);
}

const char* const builtInWords[] = {
    "HELLO",       "ENCYCLOPEDIA", "HERO",     "CYCLE",         "BOOM!",     "COPS",
    "WHERE?",      "HA-HA",        "WELL?",    "SURE",          "ARE",       "YOU",
    "ECONOMICS",   "SUCCESS",      "AMIGA",    "INTERNATIONAL", "COMMODORE", "KEYBOARD",
    "BLACK",       "SCREEN",       "COLOR",    "BOOKS",         "YOO-HOO",   "ASTA-LAVISTA",
    "HAVA-NAGILA", "BILL&TED'S",   "HERE",     "K-NINE",        "HARDDRIVE", "QWERTY",
    "PAGE",        "BACK-SLASH",   "TELEMATE", "TELIX",         "QMODEM",    "BASIC",
    "PASCAL",      "C-LANG",       "COBOL",    "PILOT",         "CRUSH",     "SYNTEX-ERROR",
    "!@#$%^&*()",
};

TEST(WordListTest, BuiltInListHolds43ItemsThenRunsOut) {
  WordList words;
  for (int pass = 0; pass < 2; ++pass) {
    words.rewindWords();
    for (const char* expected : builtInWords) {
      EXPECT_EQ(text(words.readWord()), expected);
    }
    EXPECT_TRUE(readStops(words, "Out of DATA"));
    EXPECT_TRUE(readStops(words, "Out of DATA"));
  }
}

TEST(WordListTest, RewindStartsAgainAtTheFirstItem) {
  // Within the first line, and from the second: both halves of the cursor go back.
  for (const int itemsRead : {2, 9}) {
    WordList words;
    for (int i = 0; i < itemsRead; ++i) words.readWord();
    words.rewindWords();
    EXPECT_EQ(text(words.readWord()), "HELLO") << "after " << itemsRead;
    EXPECT_EQ(text(words.readWord()), "ENCYCLOPEDIA") << "after " << itemsRead;
  }
}

struct ItemCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> items;
};

class WordListItemRuleTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(WordListItemRuleTest, ReadsItemsInOrderThenRunsOut) {
  const ItemCase& c = GetParam();
  WordList words(c.lines);
  for (const std::string& expected : c.items) {
    EXPECT_EQ(text(words.readWord()), expected);
  }
  EXPECT_TRUE(readStops(words, "Out of DATA"));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WordListItemRuleTest,
    ::testing::Values(
        ItemCase{
            "QuotedKeepsBlanksAndCommas", {" \" A, B \" ,C", "\"x\"\t "}, {" A, B ", "C", "x"}},
        ItemCase{"UnclosedQuoteRunsToLineEnd", {"\"A,B", "C"}, {"A,B", "C"}},
        ItemCase{"EmptyQuotedItem", {"\"\",D"}, {"", "D"}},
        ItemCase{"EmptyBetweenCommas", {",,"}, {"", "", ""}},
        ItemCase{"TrailingCommaLeavesOneEmptyItem", {" A,", "B"}, {"A", "", "B"}},
        ItemCase{"BlankAndEmptyLinesGiveOneEmptyItem", {"   ", "", "E"}, {"", "", "E"}},
        ItemCase{
            "LeadingSkippedTrailingBlanksDropped", {" \t\nAB  , C D  ,E\t"}, {"AB", "C D", "E\t"}},
        ItemCase{"QuoteInsidePlainItemIsOrdinary", {"A\"B\",C'D"}, {"A\"B\"", "C'D"}}),
    [](const ::testing::TestParamInfo<ItemCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

TEST(WordListTest, TextAfterClosingQuoteIsSyntaxError) {
  for (const char* line : {R"("A" B)", R"("A"B,C)", R"("A""B")"}) {
    WordList words({line});
    EXPECT_TRUE(readStops(words, "Syntax error")) << line;
  }
}

TEST(WordListTest, NoLinesIsOutOfDataAtOnce) {
  WordList words(std::vector<std::string>{});
  EXPECT_TRUE(readStops(words, "Out of DATA"));
}

// The state that steps to the given one: the step inverted with the modular
// inverse of the multiplier.
std::uint32_t stateBefore(std::uint32_t next) {
  std::uint32_t inverse = RandomGenerator::multiplier;
  // Newton's iteration doubles the correct low bits: 3, 6, 12, 24, 48.
  for (int i = 0; i < 4; ++i) {
    inverse *= 2 - RandomGenerator::multiplier * inverse;
  }
  return ((next - RandomGenerator::increment) * inverse) & RandomGenerator::stateMask;
}

// The smallest state whose value times 40 floors to n.
std::uint32_t stateDrawing(std::uint32_t n) { return (n * 16777216u + 39) / 40; }

class WordDrawTest : public ::testing::Test {
 protected:
  ClockReading reading{10, 20, 30, 0};
  pivrak::testkit::ConsoleFixture io;
  DayClock clock{[this] { return reading; }};
  RandomGenerator random;
  WordList words;
  GameContext context{io.console, clock, random, words};
  GameState state;
};

TEST_F(WordDrawTest, SeededAtTenTwentyThirtyDrawsBasic) {
  words.readWord();  // the seeding puts the cursor back on the first item
  seedAtStart(context, state);
  EXPECT_EQ(random.state(), 7152128u);  // seeded, nothing drawn
  drawWord(context, state);
  EXPECT_EQ(random.state(), 15153347u);  // exactly one value taken
  EXPECT_EQ(state.drawnNumber, 36.0f);
  EXPECT_EQ(text(state.word), "BASIC");
  EXPECT_EQ(state.wordLength, 5.0f);
}

TEST_F(WordDrawTest, DrawnNumberSelectsTheWord) {
  struct Case {
    std::uint32_t drawnState;
    Single number;
    const char* word;
  };
  const Case cases[] = {
      {419431, 1, "HELLO"},  // the smallest value kept
      {stateDrawing(7), 7, "WHERE?"},
      {stateDrawing(8), 8, "HA-HA"},
      {stateDrawing(11), 11, "ARE"},
      {stateDrawing(16), 16, "INTERNATIONAL"},
      {stateDrawing(26), 26, "BILL&TED'S"},
      {16777215, 39, "COBOL"},  // the largest value
  };
  for (const Case& c : cases) {
    words.rewindWords();
    random.setState(stateBefore(c.drawnState));
    drawWord(context, state);
    EXPECT_EQ(random.state(), c.drawnState) << c.word;
    EXPECT_EQ(state.drawnNumber, c.number);
    EXPECT_EQ(text(state.word), c.word);
    EXPECT_EQ(state.wordLength, static_cast<Single>(std::string(c.word).size()));
    // Exactly drawnNumber items were read: the next one follows the word.
    const auto next = static_cast<std::size_t>(c.number);
    EXPECT_EQ(text(words.readWord()), builtInWords[next]) << c.word;
  }
}

TEST_F(WordDrawTest, ValuesBelowOneFortiethAreDrawnAgain) {
  // x = 0 and the largest x below 1/40 are rejected, and each attempt takes
  // one value: the word comes from the value after them.
  struct Case {
    std::uint32_t rejectedState;
    std::uint32_t keptState;
    Single number;
    const char* word;
  };
  const Case cases[] = {{0, 2531011, 6, "COPS"}, {419430, 7898001, 18, "KEYBOARD"}};
  for (const Case& c : cases) {
    words.rewindWords();
    random.setState(stateBefore(c.rejectedState));
    drawWord(context, state);
    EXPECT_EQ(random.state(), c.keptState) << c.word;
    EXPECT_EQ(state.drawnNumber, c.number);
    EXPECT_EQ(text(state.word), c.word);
  }
}

}  // namespace
}  // namespace pivrak
