// The title screen, the attract loop and the quit path.

#include <gtest/gtest.h>

#include "game/quit_pause_end.h"
#include "tests/unit/game_fixture.h"

namespace pivrak {
namespace {

using testkit::GameFixture;
using testkit::rowOf;

void expectTitle(const GameFixture& f) {
  EXPECT_EQ(f.row(1), rowOf({{1, "PIVRAK"}}));
  EXPECT_EQ(f.row(2), std::string(80, ' '));
  EXPECT_EQ(f.row(3), rowOf({{1, "Use [SpaceBar] to move,"}}));
  EXPECT_EQ(f.row(4), rowOf({{1, "[S] to swap letters or"}}));
  EXPECT_EQ(f.row(5), rowOf({{1, "[Q] to Quit..."}}));
}

TEST(GameFlow, WithoutAKeyTenPiecesAppearAfterAPauseEachAndTheLoopEnds) {
  GameFixture f;
  f.type({"", "", "", "", "", "", "", "", "", ""});
  EXPECT_FALSE(f.ends(showTitle));
  expectTitle(f);
  EXPECT_EQ(f.row(6), rowOf({{1, "HEHEHEHEHEHEHEHEHEHE"}}));
  EXPECT_EQ(f.pause.pauses, std::vector<std::uint32_t>(10, 1000));
  EXPECT_EQ(f.keys.polls, 10);
}

TEST(GameFlow, QuitAtTheTitleLeavesTheFarewellBelowThePieces) {
  struct Case {
    const char* quitKey;
    int piecesBefore;
  };
  for (const Case c : {Case{"Q", 0}, Case{"q", 0}, Case{"q", 3}, Case{"Q", 9}}) {
    SCOPED_TRACE(std::string(c.quitKey) + " after " + std::to_string(c.piecesBefore));
    GameFixture f;
    for (int i = 0; i < c.piecesBefore; ++i) f.type({""});
    f.type({c.quitKey});
    EXPECT_TRUE(f.runToEnd());
    expectTitle(f);
    std::string pieces;
    for (int i = 0; i < c.piecesBefore; ++i) pieces += "HE";
    EXPECT_EQ(f.row(6), rowOf({{1, pieces}}));
    EXPECT_EQ(f.row(7), rowOf({{1, "QUITER!!!"}}));
    EXPECT_EQ(f.row(8), std::string(80, ' '));
    EXPECT_EQ(f.console.screen().cursorRow(), 9);
    EXPECT_EQ(f.console.screen().cursorColumn(), 1);
  }
}

TEST(GameFlow, AnyOtherKeyStartsTheGameAtOnce) {
  const TextValue cursorUp = std::string{'\0', 'H'};
  for (const TextValue& key : {TextValue("x"), TextValue("7"), TextValue("\r"), cursorUp}) {
    GameFixture f;
    f.type({key});
    EXPECT_FALSE(f.ends(showTitle));
    EXPECT_EQ(f.row(6), std::string(80, ' '));
    EXPECT_TRUE(f.pause.pauses.empty());
  }
}

TEST(GameFlow, CountedPauseCountsItsSteps) {
  GameFixture f;
  countedPause(f.context, 80);
  countedPause(f.context, 0);
  EXPECT_EQ(f.pause.pauses, (std::vector<std::uint32_t>{80, 0}));
}

TEST(GameFlow, AfterTheTitleTheScreenIsClearedAndThePlayFieldsSet) {
  GameFixture f;
  f.type({"x"});
  EXPECT_TRUE(f.runToEnd());  // waits at the start prompt until input ends
  EXPECT_EQ(f.state.moveKey, TextValue(" "));
  EXPECT_EQ(f.state.cursorMark, TextValue("--"));
  EXPECT_EQ(f.state.cursorPos, 1.0F);
  EXPECT_EQ(f.row(1), std::string(80, ' '));
  EXPECT_EQ(f.row(2), rowOf({{3, "Your Word is: BASIC"}}));
}

}  // namespace
}  // namespace pivrak
