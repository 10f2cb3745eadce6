// The result lines, and whole games from the title to the report.

#include "game/score_report.h"

#include <gtest/gtest.h>

#include "game/play_board.h"
#include "game/scrambler.h"
#include "tests/unit/game_fixture.h"

namespace pivrak {
namespace {

using testkit::GameFixture;
using testkit::rowOf;

const std::string blankRow(80, ' ');

ClockReading readingOf(const std::string& time) {
  const auto field = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::stoi(time.substr(at, 2)));
  };
  return {field(0), field(3), field(6), 0};
}

TEST(ScoreReport, TextToSecondsReadsTheThreeFields) {
  EXPECT_EQ(textToSeconds("00:00:00"), 0.0F);
  EXPECT_EQ(textToSeconds("07:05:09"), 7 * 3600 + 5 * 60 + 9.0F);
  EXPECT_EQ(textToSeconds("23:59:59"), 86399.0F);
  EXPECT_EQ(textToSeconds("24:00:00"), 86400.0F);
}

TEST(ScoreReport, ResultLinesStandOnRows17To19) {
  struct Case {
    const char* start;
    const char* end;
    Single moves;
    const char* took;
    const char* used;
    const char* rate;
  };
  const Case cases[] = {
      {"12:00:00", "12:01:05", 29, "It took you : 65  Secs.", "You Used : 29  Moves.",
       "At the approx rate of : .44  Moves/Sec."},
      {"09:59:58", "10:00:03", 10, "It took you : 5  Secs.", "You Used : 10  Moves.",
       "At the approx rate of : 2  Moves/Sec."},
      {"10:00:00", "10:05:00", 1, "It took you : 300  Secs.", "You Used : 1  Moves.",
       "At the approx rate of : 0  Moves/Sec."},
      {"08:30:00", "08:30:07", 3, "It took you : 7  Secs.", "You Used : 3  Moves.",
       "At the approx rate of : .42  Moves/Sec."},
      // Across midnight the day that the texts do not carry is added.
      {"23:59:50", "00:00:10", 12, "It took you : 20  Secs.", "You Used : 12  Moves.",
       "At the approx rate of : .6  Moves/Sec."},
      {"23:59:58", "24:00:00", 4, "It took you : 2  Secs.", "You Used : 4  Moves.",
       "At the approx rate of : 2  Moves/Sec."},
      // Within the same second the rate divides by one second.
      {"12:00:00", "12:00:00", 7, "It took you : 0  Secs.", "You Used : 7  Moves.",
       "At the approx rate of : 7  Moves/Sec."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    GameFixture f;
    f.readings = {readingOf(c.end)};
    f.state.startTime = c.start;
    f.state.moveCount = c.moves;
    f.console.placeCursor(15, 1);  // where the play loop leaves it
    reportResults(f.context, f.state);
    EXPECT_EQ(f.row(16), blankRow);
    EXPECT_EQ(f.row(17), rowOf({{1, c.took}}));
    EXPECT_EQ(f.row(18), rowOf({{1, c.used}}));
    EXPECT_EQ(f.row(19), rowOf({{1, c.rate}}));
    EXPECT_EQ(f.row(20), blankRow);
    EXPECT_EQ(f.console.screen().cursorRow(), 21);
    EXPECT_EQ(f.console.screen().cursorColumn(), 1);
    EXPECT_EQ(f.clockReads, 1);
  }
}

// Keys that turn the arrangement into the word: the cursor only steps right
// (wrapping from L-1 to 1), S exchanges the pair under it.
std::vector<TextValue> solvingKeys(std::string shown, const std::string& word) {
  std::vector<TextValue> keys;
  const int length = static_cast<int>(word.size());
  int cursor = 1;
  const auto stepTo = [&](int target) {
    while (cursor != target) {
      keys.emplace_back(" ");
      cursor = cursor + 1 > length - 1 ? 1 : cursor + 1;
    }
  };
  for (int place = 0; place < length - 1; ++place) {
    int from = static_cast<int>(
        shown.find(word[static_cast<std::size_t>(place)], static_cast<std::size_t>(place)));
    while (from > place) {
      stepTo(from);  // the pair (from, from + 1) in 1-based terms
      keys.emplace_back("S");
      std::swap(shown[static_cast<std::size_t>(from - 1)], shown[static_cast<std::size_t>(from)]);
      --from;
      if (shown == word) return keys;
    }
  }
  return keys;
}

TEST(WholeGame, FromTheTitleToTheReport) {
  // Where the clock at 10:20:30.00 leads: the word and its arrangement.
  GameFixture preview;
  seedAtStart(preview.context, preview.state);
  drawWord(preview.context, preview.state);
  scrambleWord(preview.context, preview.state);
  const std::string word(preview.state.word.view());
  const std::string arrangement(preview.state.arrangement.view());
  ASSERT_EQ(word, "BASIC");

  GameFixture f;
  f.readings = {{10, 20, 30, 0}, {10, 21, 0, 20}, {10, 21, 42, 60}};
  f.type({"x", "\r"});
  const std::vector<TextValue> keys = solvingKeys(arrangement, word);
  for (const TextValue& key : keys) f.keys.script.push_back(key);
  EXPECT_TRUE(f.runToEnd());

  EXPECT_EQ(f.row(1), blankRow);
  EXPECT_EQ(f.row(2), rowOf({{3, "Your Word is: BASIC"}}));
  EXPECT_EQ(f.row(3), rowOf({{3, std::string(19, '-')}}));
  EXPECT_EQ(f.row(5), rowOf({{2, "The scrambled word is: " + arrangement}}));
  EXPECT_EQ(f.row(6), blankRow);
  EXPECT_EQ(f.row(10), blankRow);
  EXPECT_EQ(f.row(14), rowOf({{19, "BASIC"}}));
  EXPECT_EQ(f.row(17), rowOf({{1, "It took you : 43  Secs."}}));
  EXPECT_EQ(f.row(18), rowOf({{1, "You Used : " + std::to_string(keys.size()) + "  Moves."}}));
  EXPECT_EQ(f.console.screen().cursorRow(), 21);
  EXPECT_EQ(f.state.startTime, TextValue("10:21:00"));
  EXPECT_EQ(f.clockReads, 3);
}

TEST(WholeGame, RedirectedOutputCarriesTheGameAsCrLfText) {
  GameFixture f(/*toStream=*/true);
  f.type({"Q"});
  EXPECT_TRUE(f.runToEnd());
  EXPECT_EQ(f.output.written(),
            "PIVRAK\r\n\r\nUse [SpaceBar] to move,\r\n[S] to swap letters or\r\n"
            "[Q] to Quit...\r\n\r\nQUITER!!!\r\n\r\n");
}

}  // namespace
}  // namespace pivrak
