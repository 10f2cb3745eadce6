// Whole games over the console model, from the title to the report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scrambler.h"
#include "game/word_list.h"
#include "tests/unit/game_fixture.h"

namespace pivrak {
namespace {

using testkit::GameFixture;
using testkit::modelSolvingKeys;
using testkit::rowOf;

const std::string blankRow(80, ' ');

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
  const std::vector<TextValue> keys = modelSolvingKeys(word, arrangement);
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
