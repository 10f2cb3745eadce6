// The presenter's bytes played into a small terminal of the test's own show
// exactly the model, at any terminal size; and no frame costs more than the
// smallest update: a cursor address plus the changed cells for each run of
// changes, as a raw echo program would write them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page_437.h"
#include "console/presenter.h"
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

void printLine(Screen& screen, std::string_view text) {
  printText(screen, text);
  screen.lineEnd();
}

// The run-time error report's writing: the terminal's own wrap and CR LF.
void report(Screen& screen, std::string_view text) {
  for (char c : text) {
    if (screen.cursorColumn() > Screen::columns) screen.terminalLineEnd();
    screen.writeChar(static_cast<std::uint8_t>(c));
  }
}

// One presenter, one terminal, one model: every step changes the model,
// presents it, and checks what the terminal shows against the model.
class GameRun {
 public:
  GameRun(int rows, int columns) : terminal_(rows, columns) {
    presenter_.resize(rows, columns);
    terminal_.write(1, U"$ pivrak");  // what the shell left
  }

  void step(const std::string& what, const std::function<void(Screen&)>& change) {
    const Screen before = model_;
    change(model_);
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
      EXPECT_LE(bytes.size(), smallestUpdate(before, model_, terminal_.rows(), terminal_.columns()))
          << where;
    }
    repainting_ = false;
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

// The game's screens, at the board's rows and columns.
constexpr std::string_view arrangement = "SCUSESC";

void drawTitle(Screen& s, int pieces) {
  s.clear();
  for (const char* line :
       {"PIVRAK", "", "Use [SpaceBar] to move,", "[S] to swap letters or", "[Q] to Quit..."}) {
    printLine(s, line);
  }
  for (int piece = 0; piece < pieces; ++piece) printText(s, "HE");
}

void drawBoard(Screen& s) {
  s.clear();
  printAt(s, 2, 3, "Your Word is: ");
  printLine(s, "SUCCESS");
  printAt(s, 3, 3, "--------------");
  printLine(s, "-------");
  printAt(s, 5, 2, "The scrambled word is: ");
  printLine(s, arrangement);
  printAt(s, 6, 2, std::string(23, ' '));
  printLine(s, "-------");
  printAt(s, 10, 2, "");
  printLine(s, "Press any key to begin!");
}

void revealLetter(Screen& s, int i) {
  printAt(s, 6, 24 + i, "");
  printLine(s, " ");
  printAt(s, 14, 18 + i, "");
  printLine(s, arrangement.substr(static_cast<std::size_t>(i - 1), 1));
}

void drawPlay(Screen& s) {
  drawBoard(s);
  for (int i = 1; i <= 7; ++i) revealLetter(s, i);
  printAt(s, 10, 2, "");
  printLine(s, std::string(70, ' '));
}

void drawMarks(Screen& s, int position) {
  printAt(s, 13, 18 + position, "");
  printLine(s, "--");
  printAt(s, 15, 18 + position, "");
  printLine(s, "--");
}

void eraseMarks(Screen& s) {
  printAt(s, 13, 17, "");
  printLine(s, std::string(25, ' '));
  printAt(s, 15, 17, "");
  printLine(s, std::string(25, ' '));
}

void drawLetters(Screen& s, std::string_view letters) {
  printAt(s, 14, 19, "");
  printLine(s, letters);
}

void drawReport(Screen& s) {
  printAt(s, 17, 1, "");
  printLine(s, "It took you : 12  Secs.");
  printLine(s, "You Used : 9  Moves.");
  printLine(s, "Thats : .75  Moves Per Second");
}

void drawErrorReport(Screen& s) {
  s.setCursor(25, 75);
  s.terminalLineEnd();
  report(s, "Overflow in module PIVRAK   at address 0C1F:0042");
  s.terminalLineEnd();
  s.terminalLineEnd();
  report(s, "Hit any key to return to system");
}

// A whole game as the console writes it, with a stop, a resize, the bottom
// right corner, a text that runs past column 80 and the error report's
// scroll of all 25 rows.
void playGame(GameRun& run, int rows, int columns) {
  run.step("before the first write", [](Screen&) {});
  run.step("the title", [](Screen& s) { drawTitle(s, 0); });
  for (int piece = 0; piece < 10; ++piece) {
    run.step("an HE piece", [](Screen& s) { printText(s, "HE"); });
  }
  run.step("the board", drawBoard);
  run.stopAndContinue();
  run.step("after continue", [](Screen&) {});
  for (int i = 1; i <= 7; ++i) {
    run.step("a revealed letter", [i](Screen& s) { revealLetter(s, i); });
  }
  run.step("the prompt erased", [](Screen& s) {
    printAt(s, 10, 2, "");
    printLine(s, std::string(70, ' '));
  });
  run.resize(std::max(1, rows / 2), std::max(1, columns - 3));
  run.step("after a resize", [](Screen&) {});
  run.resize(rows, columns);
  std::string letters(arrangement);
  int position = 1;
  run.step("the first marks", [](Screen& s) { drawMarks(s, 1); });
  for (char key : std::string_view("  S S  S      S")) {
    run.step("a poll with no key", [](Screen&) {});
    run.step(key == 'S' ? "an exchange" : "a cursor step", [&](Screen& s) {
      if (key == 'S') {
        std::swap(letters[static_cast<std::size_t>(position - 1)],
                  letters[static_cast<std::size_t>(position)]);
        drawLetters(s, letters);
      } else {
        position = position % 6 + 1;
        eraseMarks(s);
      }
      drawMarks(s, position);
    });
  }
  run.step("the report rows", drawReport);
  run.step("the bottom right corner", [](Screen& s) { printAt(s, 25, 80, "#"); });
  run.step("the corner again", [](Screen& s) { printAt(s, 25, 80, "%"); });
  const int lastColumn = std::min(columns, Screen::columns);
  for (std::string_view text : {"a", "b"}) {
    run.step("the terminal's last column", [&](Screen& s) { printAt(s, 1, lastColumn, text); });
  }
  run.step("the deferred wrap scrolls rows 1 to 24", [](Screen& s) { printText(s, "x"); });
  run.step("a text past column 80", [](Screen& s) {
    printAt(s, 22, 70, "");
    printText(s, std::string(20, '=') + "\x82\xb0\x01");
  });
  run.step("the error report", drawErrorReport);
  run.step("a report past column 80", [](Screen& s) { report(s, std::string(100, '*')); });
  run.step("the last line end", [](Screen& s) { s.terminalLineEnd(); });
  run.leave();
}

TEST(PresenterBytes, AWholeGameShowsExactlyTheModelAtEveryTerminalSize) {
  const std::pair<int, int> sizes[] = {{25, 80}, {1, 80},   {25, 1}, {1, 1},
                                       {24, 40}, {30, 100}, {2, 3}};
  for (const auto& [rows, columns] : sizes) {
    GameRun run(rows, columns);
    playGame(run, rows, columns);
  }
}

TEST(PresenterBytes, TypicalFramesCostNoMoreThanTheSmallestUpdate) {
  struct Frame {
    const char* what;
    std::function<void(Screen&)> before, change;
  };
  const auto play = [](Screen& s) {
    drawPlay(s);
    drawMarks(s, 3);
  };
  const Frame frames[] = {
      {"an HE piece", [](Screen& s) { drawTitle(s, 3); }, [](Screen& s) { printText(s, "HE"); }},
      {"the board after the title", [](Screen& s) { drawTitle(s, 10); }, drawBoard},
      {"a revealed letter",
       [](Screen& s) {
         drawBoard(s);
         revealLetter(s, 1);
         revealLetter(s, 2);
       },
       [](Screen& s) { revealLetter(s, 3); }},
      {"a cursor step in play", play,
       [](Screen& s) {
         eraseMarks(s);
         drawMarks(s, 4);
       }},
      {"an exchange", play,
       [](Screen& s) {
         drawLetters(s, "SCSUESC");
         drawMarks(s, 3);
       }},
      {"the report rows", play, drawReport},
      {"the error report",
       [&](Screen& s) {
         play(s);
         drawReport(s);
       },
       drawErrorReport},
  };
  for (const Frame& frame : frames) {
    Screen before;
    frame.before(before);
    Screen after = before;
    frame.change(after);
    Presenter presenter;
    std::string bytes;
    presenter.frame(before, bytes);
    bytes.clear();
    presenter.frame(after, bytes);
    EXPECT_GT(bytes.size(), 0U) << frame.what;
    EXPECT_LE(bytes.size(), smallestUpdate(before, after, Screen::rows, Screen::columns))
        << frame.what;
  }
}

}  // namespace
}  // namespace pivrak
