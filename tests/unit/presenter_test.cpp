// The presenter sends the difference between the terminal and the model, and
// while the model's cursor is hidden, not the cursor's position.

#include "console/presenter.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pivrak {
namespace {

constexpr std::string_view start = "\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J";

void put(Screen& screen, int row, int column, std::string_view text) {
  screen.setCursor(row, column);
  for (char c : text) screen.writeChar(static_cast<std::uint8_t>(c));
}

std::string frameOf(Presenter& presenter, const Screen& screen) {
  std::string out;
  presenter.frame(screen, out);
  return out;
}

std::string leaveOf(Presenter& presenter, const Screen& screen) {
  std::string out;
  presenter.leave(screen, out);
  return out;
}

TEST(Presenter, NothingIsSentBeforeTheModelsCursorIsHidden) {
  Presenter presenter;
  Screen screen;
  EXPECT_EQ(frameOf(presenter, screen), "");
  screen.hideCursor();
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[?25l");
  EXPECT_EQ(frameOf(presenter, screen), "");
  Presenter unused;
  EXPECT_EQ(leaveOf(unused, Screen{}), "");  // a run that never wrote gives back nothing
}

TEST(Presenter, FirstWriteHidesTheCursorSetsColoursAndBlanksOnClear) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 1, 1, "PIVRAK");
  screen.lineEnd();
  EXPECT_EQ(frameOf(presenter, screen), std::string(start) + "PIVRAK");
}

TEST(Presenter, UnchangedModelSendsNothingEvenWhenRedrawnOrItsHiddenCursorMoves) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 13, 19, "--");
  frameOf(presenter, screen);
  for (int pass = 0; pass < 3; ++pass) {
    put(screen, 13, 19, "--");
    screen.setCursor(16, 1 + pass);
    EXPECT_EQ(frameOf(presenter, screen), "") << pass;
  }
}

TEST(Presenter, CursorStepSendsOneAddressAndTheCellsPerMarkRow) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 14, 19, "SCUSESC");
  put(screen, 13, 19, "--");
  put(screen, 15, 19, "--");
  frameOf(presenter, screen);
  put(screen, 13, 17, "          ");  // the marks erased, then drawn one letter on
  put(screen, 15, 17, "          ");
  put(screen, 13, 20, "--");
  put(screen, 15, 20, "--");
  screen.setCursor(16, 1);
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[13;19H --\x1b[15;19H --");
}

// Each case draws a row, then changes cells further along it; the frame
// shows the cheapest way there from where the first row left the cursor.
TEST(Presenter, MovesAreTheCheapestOfAddressCarriageReturnRightAndRewrite) {
  struct Case {
    const char* what;
    std::string_view first;  // written at row 3, column 1
    int row, column;
    std::string_view then;
    std::string_view expected;
  };
  const std::string_view middle = "Use [SpaceBar] to move,";  // ends the cursor at 3;24
  const Case cases[] = {
      {"the next cell: no move", middle, 3, 24, "yz", "yz"},
      {"one unchanged cell rewritten", middle, 3, 25, "x", " x"},
      {"four unchanged cells rewritten", middle, 3, 28, "x", "    x"},
      {"five: right by five", middle, 3, 29, "x", "\x1b[5Cx"},
      {"a long gap: right by n", middle, 3, 70, "x", "\x1b[46Cx"},
      {"column 1 of the same row", middle, 3, 1, "X", "\rX"},
      {"column 1 of another row", middle, 12, 1, "X", "\x1b[12HX"},
      {"the top left corner", middle, 1, 1, "X", "\x1b[HX"},
      {"back on the same row", middle, 3, 5, "!", "\x1b[3;5H!"},
      {"another row", middle, 9, 30, "!", "\x1b[9;30H!"},
  };
  for (const Case& c : cases) {
    Presenter presenter;
    Screen screen;
    screen.clear();
    put(screen, 3, 1, c.first);
    frameOf(presenter, screen);
    put(screen, c.row, c.column, c.then);
    EXPECT_EQ(frameOf(presenter, screen), c.expected) << c.what;
  }
}

TEST(Presenter, GapsOfOtherCodesAreJumpedNotRewritten) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 2, 1, "ab\x82\x82");
  frameOf(presenter, screen);
  put(screen, 2, 1, "A");
  put(screen, 2, 5, "!");
  EXPECT_EQ(frameOf(presenter, screen), "\rA\x1b[3C!");
}

// A cell in the terminal's last column leaves its cursor waiting to wrap;
// the next cell is reached by an address or CR, never by the wrap.
TEST(Presenter, TheLastColumnNeverWrapsOnOneRowOneColumnOrAnyTerminal) {
  struct Case {
    const char* what;
    int rows, columns;
    std::string_view expected;
  };
  const Case cases[] = {
      {"80 x 25", 25, 80, "\x1b[79Cx\x1b[2Hyz\x1b[25H!\x1b[78C#"},
      {"one row", 1, 80, "!\x1b[78Cx"},
      {"one column", 25, 1, "\x1b[2Hy\x1b[25H!"},
      {"one cell", 1, 1, "!"},
  };
  for (const Case& c : cases) {
    Presenter presenter;
    presenter.resize(c.rows, c.columns);
    Screen screen;
    screen.clear();
    put(screen, 1, 80, "x");
    put(screen, 2, 1, "yz");
    put(screen, 25, 80, "#");
    put(screen, c.rows, 1, "!");
    EXPECT_EQ(frameOf(presenter, screen), std::string(start) + std::string(c.expected)) << c.what;
    put(screen, c.rows, 1, "?");  // from wherever the last cell left the cursor
    EXPECT_EQ(frameOf(presenter, screen), "\r?") << c.what;
  }
}

TEST(Presenter, SmallerTerminalIsDrawnClippedAtTheTopLeft) {
  Presenter presenter;
  presenter.resize(24, 40);
  Screen screen;
  screen.clear();
  put(screen, 25, 1, "hidden");
  put(screen, 2, 38, "abcdef");
  screen.setCursor(25, 1);
  EXPECT_EQ(frameOf(presenter, screen), std::string(start) + "\x1b[2;38Habc");
  EXPECT_EQ(leaveOf(presenter, screen), "\x1b[24H\x1b[0m\x1b[?25h");
}

TEST(Presenter, ResizeAndInvalidateRepaintEverything) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 2, 3, "Word");
  screen.setCursor(3, 1);
  frameOf(presenter, screen);
  presenter.resize(30, 100);
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[H\x1b[2J\x1b[2;3HWord");
  presenter.resize(30, 100);
  EXPECT_EQ(frameOf(presenter, screen), "");
  presenter.invalidate();
  EXPECT_EQ(frameOf(presenter, screen), "\x1b[H\x1b[2J\x1b[2;3HWord");
}

TEST(Presenter, LeaveShowsTheCursorAtTheModelsCursorAndTheNextFrameStartsAfresh) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  put(screen, 19, 1, "done");
  screen.setCursor(21, 1);
  frameOf(presenter, screen);
  EXPECT_EQ(leaveOf(presenter, screen), "\x1b[21H\x1b[0m\x1b[?25h");
  put(screen, 1, 80, "x");  // a cursor at column 81 shows at 80
  EXPECT_EQ(frameOf(presenter, screen), std::string(start) + "\x1b[79Cx\x1b[19Hdone");
  EXPECT_EQ(leaveOf(presenter, screen), "\x1b[1;80H\x1b[0m\x1b[?25h");
}

TEST(Presenter, CodesOutsidePrintableAsciiNeverReachTheTerminalRaw) {
  Presenter presenter;
  Screen screen;
  screen.clear();
  screen.setCursor(1, 1);
  for (int code : {27, 7, 0, 130, 155}) screen.writeChar(static_cast<std::uint8_t>(code));
  const std::string out = frameOf(presenter, screen);
  ASSERT_EQ(out.substr(0, start.size()), start);
  const std::string cells = out.substr(start.size());
  EXPECT_EQ(cells.find('\x1b'), std::string::npos);
  EXPECT_EQ(cells.find('\a'), std::string::npos);
  EXPECT_NE(cells.find("\xc3\xa9"), std::string::npos);  // 130 is e-acute
}

TEST(Presenter, TheDearestFramesFitTheLargestFrame) {
  // Every cell a glyph of three bytes, drawn whole; then every other cell
  // changed, each after a move, and the terminal given back.
  Presenter presenter;
  Screen screen;
  screen.clear();
  for (int row = 1; row <= Screen::rows; ++row) {
    put(screen, row, 1, std::string(Screen::columns, '\xB0'));
  }
  const std::string whole = frameOf(presenter, screen);
  EXPECT_GT(whole.size(), std::size_t{Screen::rows} * Screen::columns * 3);
  EXPECT_LE(whole.size(), Presenter::largestFrame);
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int column = 1; column <= Screen::columns; column += 2) put(screen, row, column, "\xB1");
  }
  screen.setCursor(1, 1);
  std::string changed = frameOf(presenter, screen);
  presenter.leave(screen, changed);
  EXPECT_GT(changed.size(), std::size_t{Screen::rows} * Screen::columns / 2 * 3);
  EXPECT_LE(changed.size(), Presenter::largestFrame);
}

}  // namespace
}  // namespace pivrak
