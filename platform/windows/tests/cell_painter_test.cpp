// The painter against a console buffer in memory: what the window shows
// after each paint, and which writes it took to get there.

#include "platform/windows/cell_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pivrak {
namespace {

void put(Screen& screen, int row, int column, std::string_view text) {
  screen.setCursor(row, column);
  for (char c : text) screen.writeChar(static_cast<std::uint8_t>(c));
}

// A console screen buffer of width x height cells, prefilled with 'X' in
// attribute 0x1F, and the writes it took.
class FakeBuffer {
 public:
  FakeBuffer(int width, int height) : width_(width), height_(height) {
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = L'X';
    fill.Attributes = 0x1F;
    cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  }

  CellPainter::Write writer() {
    return [this](const CHAR_INFO* cells, COORD size, SMALL_RECT region) {
      writes.push_back(region);
      ASSERT_LE(size.X * size.Y, CellPainter::cellsPerWrite);
      ASSERT_EQ(size.X, region.Right - region.Left + 1);
      ASSERT_EQ(size.Y, region.Bottom - region.Top + 1);
      ASSERT_GE(region.Left, 0);
      ASSERT_GE(region.Top, 0);
      ASSERT_LT(region.Right, width_);
      ASSERT_LT(region.Bottom, height_);
      for (int y = 0; y < size.Y; ++y) {
        for (int x = 0; x < size.X; ++x) {
          at(region.Left + x, region.Top + y) = cells[y * size.X + x];
        }
      }
    };
  }

  CHAR_INFO& at(int x, int y) {
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)];
  }

  // Row y from column x on, count cells, as text; '?' for a cell not in
  // attribute 7.
  std::string text(int x, int y, int count) {
    std::string row;
    for (int i = 0; i < count; ++i) {
      const CHAR_INFO& cell = at(x + i, y);
      row += cell.Attributes != 7 ? '?' : static_cast<char>(cell.Char.UnicodeChar);
    }
    return row;
  }

  std::vector<SMALL_RECT> writes;

 private:
  int width_, height_;
  std::vector<CHAR_INFO> cells_;
};

TEST(CellPainter, EachPaintIsOneWriteOfTheRectangleThatSpansEveryChange) {
  FakeBuffer buffer(80, 25);
  CellPainter painter(buffer.writer());
  Screen screen;
  screen.clear();
  put(screen, 1, 1, "PIVRAK");
  put(screen, 7, 1, "between the changes");
  painter.paint(screen);
  ASSERT_EQ(buffer.writes.size(), 1U);  // the whole 80 x 25 at once
  EXPECT_EQ(buffer.text(0, 0, 8), "PIVRAK  ");
  EXPECT_EQ(buffer.text(0, 24, 80), std::string(80, ' '));

  buffer.writes.clear();
  painter.paint(screen);
  put(screen, 1, 1, "PIVRAK");  // the same again changes no cell
  painter.paint(screen);
  EXPECT_TRUE(buffer.writes.empty());

  // Changes on rows 5 and 9: one write over rows 5 to 9, columns 3 to 80,
  // which carries the unchanged cells inside it as they are.
  put(screen, 5, 3, "a");
  put(screen, 5, 10, "b");
  put(screen, 9, 80, "c");
  painter.paint(screen);
  ASSERT_EQ(buffer.writes.size(), 1U);
  EXPECT_EQ(buffer.writes[0].Left, 2);
  EXPECT_EQ(buffer.writes[0].Top, 4);
  EXPECT_EQ(buffer.writes[0].Right, 79);
  EXPECT_EQ(buffer.writes[0].Bottom, 8);
  EXPECT_EQ(buffer.text(0, 4, 12), "  a      b  ");
  EXPECT_EQ(buffer.text(0, 6, 21), "between the changes  ");
  EXPECT_EQ(buffer.text(79, 8, 1), "c");

  // A change left of the rectangle's cells on a row already inside it: the
  // next paint's rectangle is its own, not the last one's.
  buffer.writes.clear();
  put(screen, 7, 1, "B");
  painter.paint(screen);
  ASSERT_EQ(buffer.writes.size(), 1U);
  EXPECT_EQ(buffer.writes[0].Left, 0);
  EXPECT_EQ(buffer.writes[0].Right, 0);
  EXPECT_EQ(buffer.writes[0].Top, 6);
  EXPECT_EQ(buffer.writes[0].Bottom, 6);
  EXPECT_EQ(buffer.text(0, 6, 3), "Bet");
}

TEST(CellPainter, CodesShowAsTheirCodePage437Glyphs) {
  FakeBuffer buffer(80, 25);
  CellPainter painter(buffer.writer());
  Screen screen;
  put(screen, 2, 1, std::string{'\x01', '\xB0', '\x7F', '\0', 'z'});
  painter.paint(screen);
  EXPECT_EQ(buffer.at(0, 1).Char.UnicodeChar, 0x263A);
  EXPECT_EQ(buffer.at(1, 1).Char.UnicodeChar, 0x2591);
  EXPECT_EQ(buffer.at(2, 1).Char.UnicodeChar, 0x2302);
  EXPECT_EQ(buffer.at(3, 1).Char.UnicodeChar, L' ');  // code 0 shows blank
  EXPECT_EQ(buffer.at(4, 1).Char.UnicodeChar, L'z');
  EXPECT_EQ(buffer.at(4, 1).Attributes, 7);
}

TEST(CellPainter, ALargerScrolledWindowIsBlankedWholeOnAClearWithTheModelAtItsTopLeft) {
  // A buffer of 120 x 300 whose window shows rows 200 to 229, columns 10 to 109.
  FakeBuffer buffer(120, 300);
  CellPainter painter(buffer.writer());
  painter.setWindow(SMALL_RECT{10, 200, 109, 229});
  Screen screen;
  put(screen, 1, 1, "top left");
  put(screen, 25, 73, "corner!");
  painter.paint(screen);
  EXPECT_EQ(buffer.text(10, 200, 9), "top left ");
  EXPECT_EQ(buffer.text(82, 224, 8), "corner! ");
  EXPECT_EQ(buffer.text(10, 229, 100), std::string(100, ' '));
  EXPECT_EQ(buffer.text(90, 200, 20), std::string(20, ' '));
  // Outside the window nothing is touched.
  EXPECT_EQ(buffer.at(9, 200).Char.UnicodeChar, L'X');
  EXPECT_EQ(buffer.at(10, 199).Char.UnicodeChar, L'X');
  EXPECT_EQ(buffer.at(110, 229).Char.UnicodeChar, L'X');
  EXPECT_EQ(buffer.at(10, 230).Char.UnicodeChar, L'X');

  // Something else writes beyond the model; the game's next clear blanks it.
  buffer.at(100, 210).Char.UnicodeChar = L'Y';
  buffer.at(100, 210).Attributes = 7;
  painter.paint(screen);
  EXPECT_EQ(buffer.text(100, 210, 1), "Y");
  screen.clear();
  painter.paint(screen);
  EXPECT_EQ(buffer.text(100, 210, 1), " ");
  EXPECT_EQ(buffer.text(10, 200, 9), "         ");

  // A window of 120 x 100 holds more cells than one write carries: it is
  // repainted in bands of whole rows, the fake checking each write's size.
  buffer.writes.clear();
  put(screen, 1, 1, "again");
  painter.setWindow(SMALL_RECT{0, 0, 119, 99});
  painter.paint(screen);
  EXPECT_EQ(buffer.writes.size(), 3U);
  EXPECT_EQ(buffer.text(0, 0, 6), "again ");
  for (int y = 1; y < 100; ++y) EXPECT_EQ(buffer.text(0, y, 120), std::string(120, ' ')) << y;
  EXPECT_EQ(buffer.at(0, 100).Char.UnicodeChar, L'X');
}

TEST(CellPainter, ASmallerWindowShowsTheModelClippedAndKeepsTheCursorInside) {
  FakeBuffer buffer(40, 10);
  CellPainter painter(buffer.writer());
  painter.setWindow(SMALL_RECT{0, 0, 39, 9});
  Screen screen;
  put(screen, 1, 35, "abcdefgh");
  put(screen, 20, 1, "unseen");
  painter.paint(screen);  // the fake asserts that no write leaves the buffer
  EXPECT_EQ(buffer.text(34, 0, 6), "abcdef");
  screen.setCursor(20, 60);
  const COORD cursor = painter.cursorOf(screen);
  EXPECT_EQ(cursor.X, 39);
  EXPECT_EQ(cursor.Y, 9);

  // Grown to 80 x 25: everything is painted again, the hidden part too.
  FakeBuffer grown(80, 25);
  CellPainter again(grown.writer());
  again.setWindow(SMALL_RECT{0, 0, 39, 9});
  again.paint(screen);
  again.setWindow(SMALL_RECT{0, 0, 79, 24});
  again.paint(screen);
  EXPECT_EQ(grown.text(34, 0, 9), "abcdefgh ");
  EXPECT_EQ(grown.text(0, 19, 7), "unseen ");
}

TEST(CellPainter, AnInvalidatedConsoleIsRepaintedWhole) {
  FakeBuffer buffer(80, 25);
  CellPainter painter(buffer.writer());
  Screen screen;
  put(screen, 3, 3, "kept");
  painter.paint(screen);
  buffer.at(2, 2).Char.UnicodeChar = L'#';  // the console lost what it showed
  painter.invalidate();
  painter.paint(screen);
  EXPECT_EQ(buffer.text(0, 2, 8), "  kept  ");
  // The same window again is no change.
  buffer.writes.clear();
  painter.setWindow(SMALL_RECT{0, 0, 79, 24});
  painter.paint(screen);
  EXPECT_TRUE(buffer.writes.empty());
}

}  // namespace
}  // namespace pivrak
