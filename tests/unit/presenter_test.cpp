// The presenter sends the difference between the terminal and the model.

#include "console/presenter.h"

#include <gtest/gtest.h>

namespace pivrak {
namespace {

void put(Screen& screen, int row, int column, std::string_view text) {
  screen.setCursor(row, column);
  for (char c : text) screen.writeChar(static_cast<std::uint8_t>(c));
}

std::string frameOf(Presenter& presenter, const Screen& screen) {
  std::string out;
  presenter.frame(screen, out);
  return out;
}

TEST(Presenter, FirstFrameHidesTheCursorSetsColoursAndBlanksOnClear) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 1, 1, "PIVRAK");
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2JPIVRAK");
}

TEST(Presenter, UnchangedModelSendsNothingEvenWhenRedrawn) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 13, 19, "--");
  screen.setCursor(16, 1);
  frameOf(presenter, screen);
  for (int pass = 0; pass < 3; ++pass) {
    put(screen, 13, 19, "--");
    screen.setCursor(16, 1);
    EXPECT_EQ(frameOf(presenter, screen), "") << pass;
  }
}

TEST(Presenter, SendsOnlyChangedCellsAndSkipsMovesBetweenNeighbours) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 14, 19, "ABCD");
  screen.setCursor(15, 1);
  frameOf(presenter, screen);
  put(screen, 14, 20, "CB");  // an exchange of the middle pair
  screen.setCursor(15, 1);
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[14;20HCB\x1b[15;1H");
}

TEST(Presenter, ShortGapsOnARowAreRewrittenLongOnesJumped) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 3, 1, "Use [SpaceBar] to move,");
  put(screen, 3, 29, "x");  // five unchanged cells after "move,"
  screen.setCursor(4, 1);
  EXPECT_EQ(frameOf(presenter, screen),
            "\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J\x1b[3;1HUse [SpaceBar] to move,\x1b[3;29Hx"
            "\x1b[4;1H");
  put(screen, 3, 25, "yz");  // four cells after "move,": rewritten
  screen.setCursor(4, 1);
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[3;25Hyz\x1b[4;1H");
  put(screen, 3, 1, "X");
  put(screen, 3, 5, "!");
  screen.setCursor(4, 1);
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[3;1HXse !\x1b[4;1H");
}

TEST(Presenter, SmallerTerminalIsDrawnClippedAtTheTopLeft) {
  Presenter presenter;
  presenter.resize(24, 40);
  Screen screen;
  screen.clear();
  put(screen, 25, 1, "hidden");
  put(screen, 2, 38, "abcdef");
  screen.setCursor(25, 1);
  const std::string out = frameOf(presenter, screen);
  EXPECT_EQ(out.find("hidden"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;38Habc"), std::string::npos);
  EXPECT_EQ(out.find("def"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 7), "\x1b[24;1H");
}

TEST(Presenter, ResizeAndInvalidateRepaintEverything) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 2, 3, "Word");
  screen.setCursor(3, 1);
  frameOf(presenter, screen);
  presenter.resize(30, 100);
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[H\x1b[2J\x1b[2;3HWord\x1b[3;1H");
  presenter.invalidate();
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[H\x1b[2J\x1b[2;3HWord\x1b[3;1H");
}

TEST(Presenter, LeaveShowsTheCursorAtTheModelsCursorAndResetsColours) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 19, 1, "done");
  screen.setCursor(21, 1);
  std::string out;
  presenter.frame(screen, out);
  out.clear();
  presenter.leave(screen, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[?25h");  // the frame already left it at 21,1
  put(screen, 1, 80, "x");             // a cursor at column 81 shows at 80
  out.clear();
  presenter.frame(screen, out);
  // After giving back, the next frame repaints from the top.
  EXPECT_EQ(out, "\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J\x1b[1;80Hx\x1b[19;1Hdone\x1b[1;80H");
}

TEST(Presenter, CodesOutsidePrintableAsciiNeverReachTheTerminalRaw) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  screen.setCursor(1, 1);
  for (int code : {27, 7, 0, 130, 155}) screen.writeChar(static_cast<std::uint8_t>(code));
  const std::string out = frameOf(presenter, screen);
  const std::string cells = out.substr(out.find("\x1b[2J") + 4);
  EXPECT_EQ(cells.find('\x1b', 0), cells.rfind("\x1b["));  // only the final move
  EXPECT_EQ(cells.find('\a'), std::string::npos);
  EXPECT_NE(cells.find("\xc3\xa9"), std::string::npos);  // 130 is e-acute
}

}  // namespace
}  // namespace pivrak
