// The screen model's own rules: the error report's terminal line end
// scrolls all 25 rows; change counting lets a presenter skip idle frames.

#include "console/screen.h"

#include <gtest/gtest.h>

namespace pivrak {
namespace {

TEST(Screen, TerminalLineEndOnRow25ScrollsTheWholeScreen) {
  Screen screen;
  screen.setCursor(1, 1);
  screen.writeChar('A');
  screen.setCursor(25, 1);
  screen.writeChar('Z');
  screen.terminalLineEnd();
  EXPECT_EQ(screen.cell(24, 1).code, 'Z');
  EXPECT_EQ(screen.cell(25, 1).code, ' ');
  EXPECT_EQ(screen.cell(1, 1).code, ' ');
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, RewritingACellWithTheSameCharacterIsNoChange) {
  Screen screen;
  screen.setCursor(13, 19);
  screen.writeChar('-');
  const auto changes = screen.changeCount();
  screen.setCursor(13, 19);
  screen.writeChar('-');
  EXPECT_EQ(screen.changeCount(), changes);
  screen.setCursor(13, 19);
  screen.writeChar(' ');
  EXPECT_GT(screen.changeCount(), changes);
}

}  // namespace
}  // namespace pivrak
