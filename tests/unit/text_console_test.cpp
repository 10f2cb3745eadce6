// The console model: line-fit rule, deferred wrap, scrolling, cursor checks.

#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/console_fixture.h"
#include "tests/unit/expect_run_time_error.h"

namespace pivrak {
namespace {

using testkit::ConsoleFixture;
using testkit::rowOf;

struct Cursor {
  int row;
  int column;
};

Cursor cursorOf(const ConsoleFixture& f) {
  return {f.console.screen().cursorRow(), f.console.screen().cursorColumn()};
}

TEST(TextConsole, ClearScreenBlanksAllRowsAndHomesTheCursor) {
  ConsoleFixture f;
  f.console.placeCursor(25, 1);
  f.console.printText("bottom");
  f.console.clearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.row(row), std::string(80, ' '));
  EXPECT_EQ(cursorOf(f).row, 1);
  EXPECT_EQ(cursorOf(f).column, 1);
}

// The terminal's cursor is hidden from the first operation that writes to
// the screen or moves the cursor; keys and pauses leave it alone.
TEST(TextConsole, TheFirstWriteOrMoveHidesTheCursor) {
  struct Case {
    const char* name;
    void (*operation)(TextConsole&);
    bool hides;
  };
  const Case cases[] = {
      {"clearScreen", [](TextConsole& c) { c.clearScreen(); }, true},
      {"placeCursor", [](TextConsole& c) { c.placeCursor(2, 2); }, true},
      {"printText of nothing", [](TextConsole& c) { c.printText(""); }, true},
      {"printLine", [](TextConsole& c) { c.printLine("x"); }, true},
      {"printNumber", [](TextConsole& c) { c.printNumber(1); }, true},
      {"the error report", [](TextConsole& c) { c.reportLineEnd(); }, true},
      {"pollKey", [](TextConsole& c) { c.pollKey(); }, false},
      {"pause", [](TextConsole& c) { c.pause(1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleFixture f;
    EXPECT_FALSE(f.console.screen().cursorHidden());
    c.operation(f.console);
    EXPECT_EQ(f.console.screen().cursorHidden(), c.hides);
  }
}

TEST(TextConsole, LineFitRule) {
  struct Case {
    const char* name;
    int column;
    std::string text;
    int endRow;
    int endColumn;
    int firstRowOfText;
  };
  const Case cases[] = {
      {"fits exactly", 71, std::string(10, 'x'), 3, 81, 3},
      {"one too many moves on", 72, std::string(10, 'x'), 4, 11, 4},
      {"ten at 75 moves on", 75, std::string(10, 'x'), 4, 11, 4},
      {"long text from column 1 wraps", 1, std::string(100, 'x'), 4, 21, 3},
      {"empty text changes nothing", 81, "", 3, 81, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleFixture f;
    f.console.placeCursor(3, static_cast<std::int16_t>(std::min(c.column, 80)));
    if (c.column == 81) f.console.printText(std::string(1, '.'));
    f.console.printText(c.text);
    EXPECT_EQ(cursorOf(f).row, c.endRow);
    EXPECT_EQ(cursorOf(f).column, c.endColumn);
    if (!c.text.empty()) {
      EXPECT_EQ(f.console.screen().cell(c.firstRowOfText, c.column <= 71 ? c.column : 1).code, 'x');
    }
  }
}

TEST(TextConsole, LineEndAfterColumn80MovesDownOnlyOnce) {
  ConsoleFixture f;
  f.console.placeCursor(5, 75);
  f.console.printText("123456");  // ends exactly in column 80
  f.console.printLine("");
  EXPECT_EQ(cursorOf(f).row, 6);
  EXPECT_EQ(cursorOf(f).column, 1);
  EXPECT_EQ(f.row(5), rowOf({{75, "123456"}}));
}

TEST(TextConsole, LineEndOnRows24And25ScrollsTheWindowButNotRow25) {
  for (int startRow : {24, 25}) {
    SCOPED_TRACE(startRow);
    ConsoleFixture f;
    f.console.placeCursor(1, 1);
    f.console.printText("first");
    f.console.placeCursor(2, 1);
    f.console.printText("second");
    f.console.placeCursor(25, 1);
    f.console.printText("status");
    f.console.placeCursor(static_cast<std::int16_t>(startRow), 10);
    f.console.printLine("");
    EXPECT_EQ(f.row(1), rowOf({{1, "second"}}));
    EXPECT_EQ(f.row(25), rowOf({{1, "status"}}));
    EXPECT_EQ(f.row(24), std::string(80, ' '));
    EXPECT_EQ(cursorOf(f).row, 24);
    EXPECT_EQ(cursorOf(f).column, 1);
  }
}

TEST(TextConsole, PlaceCursorChecksItsArguments) {
  ConsoleFixture f;
  f.console.placeCursor(25, 1);
  f.console.placeCursor(1, 80);
  f.console.placeCursor(7, 9);
  const std::pair<int, int> bad[] = {{0, 5}, {26, 1}, {3, 81}, {3, 0}, {-1, 1}, {300, 1}};
  for (const auto& [row, column] : bad) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
    EXPECT_TRUE(testkit::raisesRunTimeError(
        [&f, r = static_cast<std::int16_t>(row), c = static_cast<std::int16_t>(column)] {
          f.console.placeCursor(r, c);
        },
        "Illegal function call"));
    EXPECT_EQ(cursorOf(f).row, 7);
    EXPECT_EQ(cursorOf(f).column, 9);
  }
}

TEST(TextConsole, PrintNumberIsOneItemForTheLineFitRule) {
  ConsoleFixture f;
  f.console.placeCursor(2, 78);
  f.console.printNumber(0.5F);
  EXPECT_EQ(f.row(3), rowOf({{1, " .5 "}}));
  f.console.placeCursor(4, 1);
  f.console.printText("It took you :");
  f.console.printNumber(12);
  f.console.printLine(" Secs.");
  EXPECT_EQ(f.row(4), rowOf({{1, "It took you : 12  Secs."}}));
}

TEST(TextConsole, PollKeyShowsTheScreenFirstAndNeverEchoes) {
  ConsoleFixture f;
  f.type({"q"});
  f.console.placeCursor(3, 4);
  EXPECT_EQ(f.console.pollKey(), TextValue("q"));
  EXPECT_EQ(f.output.presents, 1);
  EXPECT_EQ(f.console.pollKey(), TextValue(""));
  EXPECT_EQ(cursorOf(f).row, 3);
  EXPECT_EQ(cursorOf(f).column, 4);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.row(row), std::string(80, ' '));
}

TEST(TextConsole, RedirectedOutputGoesToTheStreamWithCrLfAndItsOwnColumns) {
  ConsoleFixture f(/*toStream=*/true);
  f.console.clearScreen();
  f.console.placeCursor(10, 70);  // acts on the screen, not on the stream
  f.console.printText(std::string(75, 'a'));
  f.console.printText("0123456789");  // does not fit: a line end first
  f.console.printLine("!");
  f.console.printText(std::string(81, 'b'));  // wraps after column 80
  EXPECT_EQ(f.output.written(),
            std::string(75, 'a') + "\r\n0123456789!\r\n" + std::string(80, 'b') + "\r\nb");
  EXPECT_EQ(f.row(10), std::string(80, ' '));
  EXPECT_EQ(cursorOf(f).row, 10);
  EXPECT_EQ(cursorOf(f).column, 70);
}

TEST(TextConsole, PauseShowsTheScreenAndFlushesBeforeItWaits) {
  ConsoleFixture f(/*toStream=*/true);
  f.console.printText("HE");
  std::string sentBeforeThePause;
  f.pause.onPause = [&] { sentBeforeThePause = f.output.sent(); };
  f.console.pause(80);
  EXPECT_EQ(f.output.presents, 1);
  EXPECT_EQ(sentBeforeThePause, "HE");
  EXPECT_EQ(f.pause.pauses, std::vector<std::uint32_t>{80});
}

// A poll may wait for the next key only when nothing at all happened since
// the previous one found no key.
TEST(TextConsole, AnEmptyPollIsIdleOnlyWhenNothingHappenedSinceTheLastOne) {
  struct Case {
    const char* name;
    std::function<void(ConsoleFixture&)> between;
    bool idle;
  };
  const Case cases[] = {
      {"nothing", [](ConsoleFixture&) {}, true},
      {"a character written", [](ConsoleFixture& f) { f.console.printText("x"); }, false},
      {"the same character again",
       [](ConsoleFixture& f) {
         f.console.placeCursor(3, 3);
         f.console.printText("-");
       },
       true},
      {"the cursor moved", [](ConsoleFixture& f) { f.console.placeCursor(9, 9); }, false},
      {"the cursor placed where it stands", [](ConsoleFixture& f) { f.console.placeCursor(3, 4); },
       true},
      {"a clear", [](ConsoleFixture& f) { f.console.clearScreen(); }, false},
      {"a pause", [](ConsoleFixture& f) { f.console.pause(0); }, false},
      {"a clock reading or a random draw", [](ConsoleFixture& f) { f.console.activity().note(); },
       false},
      {"a key",
       [](ConsoleFixture& f) {
         f.type({"k"});
         f.console.pollKey();
       },
       false},
      {"an empty text printed", [](ConsoleFixture& f) { f.console.printText(""); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleFixture f;
    f.console.placeCursor(3, 3);
    f.console.printText("-");
    EXPECT_TRUE(f.console.pollKey().empty());
    EXPECT_TRUE(f.console.pollKey().empty());
    c.between(f);
    EXPECT_TRUE(f.console.pollKey().empty());
    ASSERT_GE(f.keys.idleFlags.size(), 3U);
    EXPECT_FALSE(f.keys.idleFlags[0]);
    EXPECT_TRUE(f.keys.idleFlags[1]);
    EXPECT_EQ(f.keys.idleFlags.back(), c.idle);
  }
}

TEST(TextConsole, TheFirstPollAfterAKeyIsNotIdle) {
  ConsoleFixture f;
  f.type({"", "", "a", "", ""});
  for (int i = 0; i < 5; ++i) f.console.pollKey();
  EXPECT_EQ(f.keys.idleFlags, (std::vector<bool>{false, true, true, false, true}));
}

TEST(TextConsole, TheTerminalCursorIsHiddenFromTheFirstWriteOrMove) {
  const std::pair<const char*, std::function<void(ConsoleFixture&)>> firsts[] = {
      {"clear", [](ConsoleFixture& f) { f.console.clearScreen(); }},
      {"place", [](ConsoleFixture& f) { f.console.placeCursor(2, 2); }},
      {"print", [](ConsoleFixture& f) { f.console.printText("a"); }},
      {"line", [](ConsoleFixture& f) { f.console.printLine(""); }},
      {"number", [](ConsoleFixture& f) { f.console.printNumber(1); }},
      {"report", [](ConsoleFixture& f) { f.console.reportLineEnd(); }},
  };
  for (const auto& [name, first] : firsts) {
    SCOPED_TRACE(name);
    ConsoleFixture f;
    f.console.pollKey();
    f.console.pause(1);
    EXPECT_FALSE(f.console.screen().cursorHidden());
    first(f);
    EXPECT_TRUE(f.console.screen().cursorHidden());
  }
}

}  // namespace
}  // namespace pivrak
