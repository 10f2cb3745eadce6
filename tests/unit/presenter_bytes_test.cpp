// The presenter's bytes played into a small terminal of the test's own show
// exactly the model, at any terminal size; and no frame costs more than the
// smallest update: a cursor address plus the changed cells for each run of
// changes, as a raw echo program would write them. The screens are the real
// game's, as a whole run over the scripted console presents them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page_437.h"
#include "console/presenter.h"
#include "console/run_time_error_report.h"
#include "game/board_layout.h"
#include "game/scrambler.h"
#include "tests/unit/game_fixture.h"
#include "tests/unit/mini_terminal.h"

namespace pivrak {
namespace {

char32_t glyphOf(std::uint8_t code) {
  if (code >= 32 && code <= 126) return code;
  return code == 0 ? U' ' : unicodeOfCp437(code);
}

std::size_t utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// The smallest update from before to after on a terminal of the given size:
// each run of changed cells behind its cursor address ESC [ r ; c H, where
// two runs on a row may instead be joined by writing the unchanged ASCII
// cells between them again, when that is shorter.
std::size_t smallestUpdate(const Screen& before, const Screen& after, int rows, int columns) {
  std::size_t bytes = 0;
  for (int row = 1; row <= std::min(rows, Screen::rows); ++row) {
    int runEnd = 0;  // the column after the last run on this row, 0 before it
    for (int column = 1; column <= std::min(columns, Screen::columns); ++column) {
      if (before.cell(row, column) == after.cell(row, column)) continue;
      if (column != runEnd) {
        const std::size_t address =
            ("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H").size();
        bool plainGap = runEnd != 0;
        for (int c = runEnd; plainGap && c < column; ++c) {
          const std::uint8_t code = after.cell(row, c).code;
          plainGap = code >= 32 && code <= 126;
        }
        const auto gap = static_cast<std::size_t>(column - runEnd);
        bytes += plainGap ? std::min(gap, address) : address;
      }
      bytes += utf8Length(glyphOf(after.cell(row, column).code));
      runEnd = column + 1;
    }
  }
  return bytes;
}

void printText(Screen& screen, std::string_view text) {
  for (char c : text) screen.writeChar(static_cast<std::uint8_t>(c));
}

void printAt(Screen& screen, int row, int column, std::string_view text) {
  screen.setCursor(row, column);
  printText(screen, text);
}

// Every screen that a whole game presents, in order: from the clear before
// the title, the attract loop run out, the board with an empty poll at its
// prompt, the reveal, the cursor once around and the game model's solving
// keys, each key followed by an empty poll, to the results; then the
// run-time error's report on that screen, its message long enough to run
// past column 80 and to scroll all 25 rows, with characters beyond ASCII.
std::vector<Screen> gameScreens() {
  // Where the fixed clock leads: the word and its arrangement.
  testkit::GameFixture preview;
  seedAtStart(preview.context, preview.state);
  drawWord(preview.context, preview.state);
  scrambleWord(preview.context, preview.state);
  const std::string word(preview.state.word.view());
  const std::string arrangement(preview.state.arrangement.view());

  testkit::GameFixture f;
  std::vector<Screen> screens;
  f.output.onPresent = [&screens](const Screen& screen) { screens.push_back(screen); };
  for (int pass = 0; pass < 10; ++pass) f.keys.script.emplace_back("");
  f.type({"", "\r"});
  std::vector<TextValue> keys(word.size() - 1, TextValue(" "));
  for (const TextValue& key : testkit::modelSolvingKeys(word, arrangement)) keys.push_back(key);
  for (const TextValue& key : keys) f.type({key, ""});
  EXPECT_TRUE(f.runToEnd());
  EXPECT_EQ(f.row(board::playRow).substr(board::playColumn, word.size()), word);

  f.keys.typedAfterDiscard = {"", "k"};
  reportRunTimeError(f.console,
                     RunTimeError{std::string(120, '*') + "\x82\xb0\x01", 0x0C1F, 0x0042});
  f.console.flush();
  return screens;
}

bool rowShown(const Screen& screen, int row) {
  return screen.rowText(row) != std::string(Screen::columns, ' ');
}

// One presenter, one terminal, one model: every screen the console presents
// is framed and played into the terminal, which must then show the model.
class GameRun {
 public:
  GameRun(int rows, int columns) : terminal_(rows, columns) {
    presenter_.resize(rows, columns);
    terminal_.write(1, U"$ pivrak");  // what the shell left
  }

  void show(const Screen& next, const std::string& what) {
    const Screen before = model_;
    model_ = next;
    std::string bytes;
    presenter_.frame(model_, bytes);
    terminal_.feed(bytes);
    const std::string where = what + " at " + std::to_string(terminal_.rows()) + " x " +
                              std::to_string(terminal_.columns());
    expectShowsModel(where);
    if (model_.changeCount() == before.changeCount() &&
        model_.cursorHidden() == before.cursorHidden() && !repainting_) {
      EXPECT_EQ(bytes, "") << where;
    }
    if (model_.clearCount() == before.clearCount() && !repainting_) {
      // Hiding the cursor is the one byte string besides cells.
      const std::size_t hiding =
          model_.cursorHidden() != before.cursorHidden() ? std::string_view("\x1b[?25l").size() : 0;
      EXPECT_LE(bytes.size(),
                smallestUpdate(before, model_, terminal_.rows(), terminal_.columns()) + hiding)
          << where;
    }
    repainting_ = false;
  }

  // A change of the model beyond what the game writes.
  void edit(const std::string& what, const std::function<void(Screen&)>& change) {
    Screen next = model_;
    change(next);
    show(next, what);
  }

  void resize(int rows, int columns) {
    terminal_.resize(rows, columns);
    presenter_.resize(rows, columns);
    repainting_ = true;
  }

  // Give back, let the shell write, take again: the terminal is repainted.
  void stopAndContinue() {
    leave();
    terminal_.feed("\r\n[1]+  Stopped\r\n$ fg\r\n", false);
    presenter_.invalidate();
    repainting_ = true;
  }

  void leave() {
    std::string bytes;
    presenter_.leave(model_, bytes);
    terminal_.feed(bytes);
    EXPECT_TRUE(terminal_.cursorShown());
    EXPECT_TRUE(terminal_.penIsDefault());
    EXPECT_EQ(terminal_.row(), std::min(model_.cursorRow(), terminal_.rows()));
    EXPECT_EQ(terminal_.column(),
              std::min({model_.cursorColumn(), Screen::columns, terminal_.columns()}));
    expectCellsShowModel("after leave");
  }

 private:
  void expectShowsModel(const std::string& where) {
    if (model_.clearCount() == 0) {
      // Before the first clear the terminal is the shell's; nothing is drawn.
      EXPECT_EQ(terminal_.at(1, 1), U'$') << where;
      return;
    }
    EXPECT_EQ(terminal_.cursorShown(), !model_.cursorHidden()) << where;
    expectCellsShowModel(where);
  }

  void expectCellsShowModel(const std::string& where) {
    int wrong = 0;
    for (int row = 1; row <= terminal_.rows(); ++row) {
      for (int column = 1; column <= terminal_.columns(); ++column) {
        const bool inModel = row <= Screen::rows && column <= Screen::columns;
        const char32_t wanted = inModel ? glyphOf(model_.cell(row, column).code) : U' ';
        if (terminal_.at(row, column) != wanted && ++wrong <= 3) {
          ADD_FAILURE() << where << ": row " << row << ", column " << column;
        }
      }
    }
  }

  Presenter presenter_;
  MiniTerminal terminal_;
  Screen model_;
  bool repainting_ = false;
};

// The whole game's screens, with a stop at the board, a resize at the first
// pass of play; then, beyond the game, the bottom right corner, the
// terminal's last column, the deferred wrap and a text past column 80.
void playGame(GameRun& run, const std::vector<Screen>& screens, int rows, int columns) {
  run.show(Screen{}, "before the first write");
  bool stopped = false;
  bool resized = false;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const std::string what = "screen " + std::to_string(i + 1) + " of the game";
    run.show(screens[i], what);
    if (!stopped && rowShown(screens[i], board::promptRow)) {
      run.stopAndContinue();
      run.show(screens[i], what + ", after continue");
      stopped = true;
    }
    if (!resized && rowShown(screens[i], board::upperMarkRow)) {
      run.resize(std::max(1, rows / 2), std::max(1, columns - 3));
      run.show(screens[i], what + ", after a resize");
      run.resize(rows, columns);
      resized = true;
    }
  }
  EXPECT_TRUE(stopped && resized);
  run.edit("the bottom right corner", [](Screen& s) { printAt(s, 25, 80, "#"); });
  run.edit("the corner again", [](Screen& s) { printAt(s, 25, 80, "%"); });
  const int lastColumn = std::min(columns, Screen::columns);
  for (std::string_view text : {"a", "b"}) {
    run.edit("the terminal's last column", [&](Screen& s) { printAt(s, 1, lastColumn, text); });
  }
  run.edit("the deferred wrap scrolls rows 1 to 24", [](Screen& s) { printText(s, "x"); });
  run.edit("a text past column 80", [](Screen& s) {
    printAt(s, 22, 70, "");
    printText(s, std::string(20, '=') + "\x82\xb0\x01");
  });
  run.leave();
}

TEST(PresenterBytes, AWholeGameShowsExactlyTheModelAtEveryTerminalSize) {
  const std::vector<Screen> screens = gameScreens();
  const std::pair<int, int> sizes[] = {{25, 80}, {1, 80},   {25, 1}, {1, 1},
                                       {24, 40}, {30, 100}, {2, 3}};
  for (const auto& [rows, columns] : sizes) {
    GameRun run(rows, columns);
    playGame(run, screens, rows, columns);
  }
}

TEST(PresenterBytes, EveryFrameOfAWholeGameCostsNoMoreThanTheSmallestUpdate) {
  // From the terminal taken (the first clear) on: taking it also hides the
  // cursor and sets the colours, which no update of cells counts.
  const std::vector<Screen> screens = gameScreens();
  int frames = 0;
  for (std::size_t i = 1; i < screens.size(); ++i) {
    const Screen& before = screens[i - 1];
    const Screen& after = screens[i];
    if (before.clearCount() == 0 || after.changeCount() == before.changeCount()) continue;
    Presenter presenter;
    std::string bytes;
    presenter.frame(before, bytes);
    bytes.clear();
    presenter.frame(after, bytes);
    EXPECT_GT(bytes.size(), 0U) << "screen " << i + 1;
    EXPECT_LE(bytes.size(), smallestUpdate(before, after, Screen::rows, Screen::columns))
        << "screen " << i + 1;
    ++frames;
  }
  EXPECT_GT(frames, 20);
}

}  // namespace
}  // namespace pivrak
