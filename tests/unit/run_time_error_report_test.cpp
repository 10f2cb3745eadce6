// The report that ends the program after a run-time error.

#include "console/run_time_error_report.h"

#include <gtest/gtest.h>

#include "tests/unit/console_fixture.h"

namespace pivrak {
namespace {

using testkit::ConsoleFixture;
using testkit::rowOf;

RunTimeError errorOf(const char* message) { return RunTimeError{message, 0x1A2B, 0x0042}; }

TEST(RunTimeErrorReport, OnTheTerminalItWaitsForAFreshKey) {
  ConsoleFixture f;
  f.console.placeCursor(3, 5);
  f.console.printText("x");
  f.type({"typed", "before"});
  bool discardedBeforeTheWait = false;
  f.pause.onPause = [&] { discardedBeforeTheWait = f.keys.discards == 0; };
  f.keys.typedAfterDiscard = {"", "", "k"};
  reportRunTimeError(f.console, errorOf("Out of DATA"));
  EXPECT_EQ(f.row(3), rowOf({{5, "x"}}));
  EXPECT_EQ(f.row(4), rowOf({{1, "Out of DATA in module PIVRAK   at address 1A2B:0042"}}));
  EXPECT_EQ(f.row(5), std::string(80, ' '));
  EXPECT_EQ(f.row(6), rowOf({{1, "Hit any key to return to system"}}));
  EXPECT_EQ(f.console.screen().cursorRow(), 7);
  EXPECT_EQ(f.console.screen().cursorColumn(), 1);
  EXPECT_EQ(f.pause.pauses, std::vector<std::uint32_t>{1250});
  EXPECT_TRUE(discardedBeforeTheWait);
  EXPECT_EQ(f.keys.discards, 1);
  EXPECT_EQ(f.keys.polls, 3);
}

TEST(RunTimeErrorReport, OnTheBottomRowTheWholeScreenScrolls) {
  ConsoleFixture f;
  f.console.placeCursor(1, 1);
  f.console.printText("top");
  f.console.placeCursor(25, 1);
  f.console.printText("bottom");
  f.keys.typedAfterDiscard = {"k"};
  reportRunTimeError(f.console, errorOf("Overflow"));
  // Four line ends from row 25: four rows scrolled away, row 25 included.
  EXPECT_EQ(f.row(21), rowOf({{1, "bottom"}}));
  EXPECT_EQ(f.row(22), rowOf({{1, "Overflow in module PIVRAK   at address 1A2B:0042"}}));
  EXPECT_EQ(f.row(24), rowOf({{1, "Hit any key to return to system"}}));
  EXPECT_EQ(f.row(25), std::string(80, ' '));
  EXPECT_EQ(f.console.screen().cursorRow(), 25);
}

TEST(RunTimeErrorReport, RedirectedItGoesToTheStreamAndDoesNotWait) {
  testkit::ScriptedKeys keys;
  keys.fromTerminal = false;
  testkit::RecordingOutput output(/*toStream=*/true);
  testkit::RecordingPause pause;
  TextConsole console(keys, output, pause);
  reportRunTimeError(console, errorOf("Syntax error"));
  EXPECT_EQ(output.written(), "\r\nSyntax error in module PIVRAK   at address 1A2B:0042\r\n");
  EXPECT_TRUE(pause.pauses.empty());
  EXPECT_EQ(keys.polls, 0);
}

}  // namespace
}  // namespace pivrak
