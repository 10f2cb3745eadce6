// The board, the start prompt, the reveal and the play loop over the model.

#include "game/play_board.h"

#include <gtest/gtest.h>

#include "tests/unit/game_fixture.h"

namespace pivrak {
namespace {

using testkit::GameFixture;
using testkit::rowOf;

const std::string blankRow(80, ' ');
const TextValue cursorUp = std::string{'\0', 'H'};
const TextValue functionKey1 = std::string{'\0', ';'};

TEST(PlayBoard, BoardRowsAndThePromptWaitForAKey) {
  GameFixture f;
  f.setBoard("SUCCESS", "CSSUECS");
  EXPECT_TRUE(f.ends(showBoard));  // nothing typed: it waits until input ends
  EXPECT_EQ(f.row(2), rowOf({{3, "Your Word is: SUCCESS"}}));
  EXPECT_EQ(f.row(3), rowOf({{3, std::string(21, '-')}}));
  EXPECT_EQ(f.row(4), blankRow);
  EXPECT_EQ(f.row(5), rowOf({{2, "The scrambled word is: CSSUECS"}}));
  EXPECT_EQ(f.row(6), rowOf({{25, "-------"}}));
  EXPECT_EQ(f.row(10), rowOf({{2, "Press any key to begin!"}}));
  EXPECT_EQ(f.row(14), blankRow);
  EXPECT_TRUE(f.pause.pauses.empty());
}

TEST(PlayBoard, QuitAtThePromptRevealsNothing) {
  for (const char* key : {"Q", "q"}) {
    GameFixture f;
    f.setBoard("ARE", "RAE");
    f.type({key});
    EXPECT_TRUE(f.ends(showBoard));
    EXPECT_EQ(f.row(6), rowOf({{25, "---"}}));
    EXPECT_EQ(f.row(11), blankRow);
    EXPECT_EQ(f.row(12), rowOf({{1, "QUITER!!!"}}));
    EXPECT_EQ(f.row(13), blankRow);
    EXPECT_EQ(f.row(14), blankRow);
    EXPECT_EQ(f.console.screen().cursorRow(), 14);
  }
}

TEST(PlayBoard, RevealBlanksEachDashThenShowsItsLetterAndErasesThePrompt) {
  GameFixture f;
  f.setBoard("ARE", "RAE");
  f.readings = {{12, 0, 0, 49}};
  f.type({cursorUp});  // a two-character key starts the reveal too
  std::vector<std::pair<std::string, std::string>> seenAtPauses;
  f.pause.onPause = [&] { seenAtPauses.emplace_back(f.row(6), f.row(14)); };
  EXPECT_FALSE(f.ends(showBoard));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {rowOf({{25, "---"}}), blankRow},
      {rowOf({{26, "--"}}), rowOf({{19, "R"}})},
      {rowOf({{27, "-"}}), rowOf({{19, "RA"}})},
  };
  EXPECT_EQ(seenAtPauses, expected);
  EXPECT_EQ(f.pause.pauses, (std::vector<std::uint32_t>{80, 80, 80}));
  EXPECT_EQ(f.row(6), blankRow);
  EXPECT_EQ(f.row(14), rowOf({{19, "RAE"}}));
  EXPECT_EQ(f.row(10), blankRow);
  EXPECT_EQ(f.state.startTime, TextValue("12:00:00"));
  EXPECT_EQ(f.console.screen().cursorRow(), 11);
}

TEST(PlayBoard, KeysInPlay) {
  struct Case {
    const char* name;
    std::string word;
    std::string arrangement;
    std::vector<TextValue> keys;  // the last one quits
    Single moves;
    std::string shown;
    Single cursor;
  };
  const Case cases[] = {
      {"quit at once", "ARE", "RAE", {"Q"}, 0, "RAE", 1},
      {"space steps right", "ARE", "RAE", {" ", "q"}, 1, "RAE", 2},
      {"space at L-1 wraps to 1", "ARE", "RAE", {" ", " ", "Q"}, 2, "RAE", 1},
      {"S exchanges the pair", "ARE", "RAE", {" ", "S", "Q"}, 2, "REA", 2},
      {"s twice restores", "ARE", "RAE", {" ", "s", "s", "Q"}, 3, "RAE", 2},
      {"S at L-1 swaps the last two", "COBOL", "OCBLO", {" ", " ", " ", "S", "Q"}, 4, "OCBOL", 4},
      {"equal letters count a move", "AAB", "BAA", {" ", "S", "Q"}, 2, "BAA", 2},
      {"other keys do nothing",
       "ARE",
       "RAE",
       {"T", "\r", "", cursorUp, functionKey1, "  ", "Q"},
       0,
       "RAE",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    f.setBoard(c.word, c.arrangement);
    for (const TextValue& key : c.keys) f.keys.script.push_back(key);
    EXPECT_TRUE(f.ends(playLoop));
    EXPECT_EQ(f.state.moveCount, c.moves);
    EXPECT_EQ(f.state.arrangement, TextValue(c.shown));
    EXPECT_EQ(f.state.cursorPos, c.cursor);
    // The quitting pass drew the marks over the pair at the cursor.
    const std::string marks = rowOf({{18 + static_cast<int>(c.cursor), "--"}});
    EXPECT_EQ(f.row(13), marks);
    EXPECT_EQ(f.row(15), marks);
    if (c.shown != c.arrangement) {
      EXPECT_EQ(f.row(14), rowOf({{19, c.shown}}));
    }
    EXPECT_EQ(f.row(16), blankRow);
    EXPECT_EQ(f.row(17), rowOf({{1, "QUITER!!!"}}));
    EXPECT_EQ(f.row(18), blankRow);
  }
}

TEST(PlayBoard, TheSolvingExchangeEndsTheLoopAndKeepsItsMarks) {
  GameFixture f;
  f.setBoard("ARE", "RAE");
  f.type({" ", " ", "S"});
  EXPECT_FALSE(f.ends(playLoop));
  EXPECT_EQ(f.state.arrangement, TextValue("ARE"));
  EXPECT_EQ(f.state.moveCount, 3.0F);
  EXPECT_EQ(f.row(13), rowOf({{19, "--"}}));
  EXPECT_EQ(f.row(14), rowOf({{19, "ARE"}}));
  EXPECT_EQ(f.row(15), rowOf({{19, "--"}}));
  EXPECT_EQ(f.console.screen().cursorRow(), 15);
  EXPECT_EQ(f.console.screen().cursorColumn(), 1);
}

TEST(PlayBoard, MoveCountStopsGrowingAtTwoToThe24) {
  GameFixture f;
  f.setBoard("ARE", "RAE");
  f.state.moveCount = 16777215;
  f.type({" ", " ", "Q"});
  EXPECT_TRUE(f.ends(playLoop));
  EXPECT_EQ(f.state.moveCount, 16777216.0F);
}

}  // namespace
}  // namespace pivrak
