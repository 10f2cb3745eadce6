// The end of the run in a console window: held until a key typed after the
// end where a window that is seen is the game's alone, over at once
// anywhere else.

#include "platform/windows/last_screen_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/console_fixture.h"

namespace pivrak {
namespace {

using testkit::ConsoleFixture;

struct FakeWindow : ConsoleWindow {
  FakeWindow(unsigned count, ConsoleView shownAs) : processes(count), seen(shownAs) {}
  unsigned processCount() override { return processes; }
  ConsoleView view() override { return seen; }
  void setTitle(const wchar_t* title) override { titles.emplace_back(title); }
  void restoreTitle() override { titles.emplace_back(L"as found"); }

  unsigned processes;
  ConsoleView seen;
  std::vector<std::wstring> titles;
};

TEST(LastScreenHold, AWindowOfTheGameAloneWaitsForAKeyTypedAfterTheEnd) {
  struct Case {
    const char* where;
    ConsoleView view;
  };
  const Case cases[] = {
      {"a double-click's console window", ConsoleView::shown},
      {"the tab Windows Terminal opens for it as the default terminal", ConsoleView::terminalTab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ConsoleFixture f;
    FakeWindow window(1, c.view);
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
}

TEST(LastScreenHold, AnywhereElseTheRunEndsAtOnce) {
  struct Case {
    const char* where;
    unsigned processes;
    ConsoleView view;
    bool keysRedirected;
    bool outputRedirected;
  };
  const Case cases[] = {
      {"a Command Prompt's window", 2, ConsoleView::shown, false, false},
      {"a shell's tab in Windows Terminal", 3, ConsoleView::terminalTab, false, false},
      {"no console to count", 0, ConsoleView::none, false, false},
      // wine's console on a Unix terminal counts the game alone (the
      // terminal's shell is no Windows process), with a window not shown.
      {"wine on a Unix terminal, or a console started hidden", 1, ConsoleView::hidden, false,
       false},
      {"a console without a window", 1, ConsoleView::none, false, false},
      {"keys from a file", 1, ConsoleView::shown, true, false},
      {"output to a file", 1, ConsoleView::shown, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ConsoleFixture f(c.outputRedirected);
    f.keys.fromTerminal = !c.keysRedirected;
    FakeWindow window(c.processes, c.view);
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
  FakeWindow window(1, ConsoleView::shown);
  f.keys.idlePollsBeforeEnd = 3;  // then the end of the run, as a close event brings
  EXPECT_NO_THROW(holdLastScreen(window, f.console));
  EXPECT_EQ(f.keys.polls, 4);
  EXPECT_EQ(window.titles.back(), L"as found");
}

}  // namespace
}  // namespace pivrak
