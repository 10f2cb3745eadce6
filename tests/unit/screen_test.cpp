// The screen model's own rules: the error report's terminal line end
// scrolls all 25 rows; change counting lets a presenter skip idle frames;
// the terminal's cursor is hidden from the model's first write or move.

#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST(Screen, TheCursorIsShownUntilTheFirstWriteOrMove) {
  EXPECT_FALSE(Screen{}.cursorHidden());
  const std::pair<const char*, std::function<void(Screen&)>> firsts[] = {
      {"clear", [](Screen& s) { s.clear(); }},
      {"writeChar", [](Screen& s) { s.writeChar('A'); }},
      {"lineEnd", [](Screen& s) { s.lineEnd(); }},
      {"terminalLineEnd", [](Screen& s) { s.terminalLineEnd(); }},
      {"setCursor", [](Screen& s) { s.setCursor(1, 1); }},
  };
  for (const auto& [what, first] : firsts) {
    Screen screen;
    first(screen);
    EXPECT_TRUE(screen.cursorHidden()) << what;
  }
}

}  // namespace
}  // namespace pivrak
