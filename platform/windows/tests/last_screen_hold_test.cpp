// The end of the run in a console window: held until a key typed after the
// end where the window is the game's alone, over at once anywhere else.

#include "platform/windows/last_screen_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/console_fixture.h"

namespace pivrak {
namespace {

using testkit::ConsoleFixture;

struct FakeWindow : ConsoleWindow {
  FakeWindow(unsigned count, bool onWine) : processes(count), wine(onWine) {}
  unsigned processCount() override { return processes; }
  bool underWine() override { return wine; }
  void setTitle(const wchar_t* title) override { titles.emplace_back(title); }
  void restoreTitle() override { titles.emplace_back(L"as found"); }

  unsigned processes;
  bool wine;
  std::vector<std::wstring> titles;
};

TEST(LastScreenHold, AWindowOfTheGameAloneWaitsForAKeyTypedAfterTheEnd) {
  ConsoleFixture f;
  FakeWindow window(1, false);
  f.type({"x"});  // typed before the end: dropped
  f.keys.typedAfterDiscard = {"", "y"};
  f.pause.onPause = [&] { EXPECT_EQ(window.titles.size(), 1U) << "the title says so first"; };
  holdLastScreen(window, f.console);
  EXPECT_EQ(window.titles, (std::vector<std::wstring>{heldTitle, L"as found"}));
  EXPECT_EQ(f.pause.pauses.size(), 1U);
  EXPECT_EQ(f.keys.discards, 1);
  EXPECT_TRUE(f.keys.script.empty()) << "the wait ended at the key";
  EXPECT_EQ(f.keys.idleFlags, (std::vector<bool>{false, true})) << "the second poll waits";
}

TEST(LastScreenHold, AnywhereElseTheRunEndsAtOnce) {
  struct Case {
    const char* where;
    unsigned processes;
    bool wine;
    bool keysRedirected;
    bool outputRedirected;
  };
  const Case cases[] = {
      {"a Command Prompt's window", 2, false, false, false},
      {"no console to count", 0, false, false, false},
      {"wine on a Unix terminal", 1, true, false, false},
      {"keys from a file", 1, false, true, false},
      {"output to a file", 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ConsoleFixture f(c.outputRedirected);
    f.keys.fromTerminal = !c.keysRedirected;
    FakeWindow window(c.processes, c.wine);
    f.type({"x"});
    holdLastScreen(window, f.console);
    EXPECT_TRUE(window.titles.empty());
    EXPECT_EQ(f.keys.polls, 0);
    EXPECT_TRUE(f.pause.pauses.empty());
    EXPECT_EQ(f.keys.discards, 0);
  }
}

TEST(LastScreenHold, ClosingTheWindowEndsTheWaitWithoutAThrow) {
  ConsoleFixture f;
  FakeWindow window(1, false);
  f.keys.idlePollsBeforeEnd = 3;  // then the end of the run, as a close event brings
  EXPECT_NO_THROW(holdLastScreen(window, f.console));
  EXPECT_EQ(f.keys.polls, 4);
  EXPECT_EQ(window.titles.back(), L"as found");
}

}  // namespace
}  // namespace pivrak
