// The seconds of play and the result lines.

#include "game/score_report.h"

#include <gtest/gtest.h>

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
      // One clock second short of a whole day: the end's time of day is
      // just below the start's.
      {"12:00:00", "11:59:59", 172798, "It took you : 86399  Secs.", "You Used : 172798  Moves.",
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

}  // namespace
}  // namespace pivrak
