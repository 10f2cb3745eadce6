#include "console/screen.h"

#include <algorithm>

namespace pivrak {

void Screen::clear() {
  hideCursor();
  cells_ = blankCells;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  ++clearCount_;
  ++changeCount_;
}

void Screen::writeChar(std::uint8_t code) {
  hideCursor();
  if (cursorColumn_ > columns) lineEnd();  // the deferred wrap
  Cell& target = cells_[index(cursorRow_, cursorColumn_)];
  const Cell written{code, attribute};
  if (target != written) {
    target = written;
    ++changeCount_;
  }
  ++cursorColumn_;
}

void Screen::writeChars(std::string_view codes) {
  hideCursor();  // also for an empty text: the console wrote to the screen
  if (codes.empty()) return;
  // Differences are gathered with xor rather than compared cell by cell: a
  // fuzzing build traces every comparison.
  unsigned differences = 0;
  std::size_t done = 0;
  while (done < codes.size()) {
    if (cursorColumn_ > columns) lineEnd();  // the deferred wrap
    const auto room = static_cast<std::size_t>(columns + 1 - cursorColumn_);
    const std::size_t run = std::min(room, codes.size() - done);
    Cell* target = &cells_[index(cursorRow_, cursorColumn_)];
    for (std::size_t i = 0; i < run; ++i) {
      const auto code = static_cast<std::uint8_t>(codes[done + i]);
      differences |= static_cast<unsigned>(target[i].code ^ code) |
                     static_cast<unsigned>(target[i].attribute ^ attribute);
      target[i] = Cell{code, attribute};
    }
    cursorColumn_ += static_cast<int>(run);
    done += run;
  }
  if (differences != 0) ++changeCount_;
}

void Screen::lineEnd() { nextLine(windowRows); }

void Screen::terminalLineEnd() { nextLine(rows); }

// Down one row, or at (or below) the last row of the scrolled region, scroll
// that region up by one and stay on its last row.
void Screen::nextLine(int lastRow) {
  hideCursor();
  cursorColumn_ = 1;
  if (cursorRow_ < lastRow) {
    ++cursorRow_;
    return;
  }
  scrollUp(lastRow);
  cursorRow_ = lastRow;
}

void Screen::setCursor(int row, int column) {
  hideCursor();
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::string Screen::rowText(int row) const {
  std::string text(columns, ' ');
  for (int column = 1; column <= columns; ++column) {
    text[static_cast<std::size_t>(column - 1)] = static_cast<char>(cell(row, column).code);
  }
  return text;
}

void Screen::scrollUp(int lastRow) {
  const auto rowStart = [](int row) { return static_cast<std::ptrdiff_t>(index(row, 1)); };
  std::copy(cells_.begin() + rowStart(2), cells_.begin() + rowStart(lastRow + 1), cells_.begin());
  std::copy(blankCells.begin(), blankCells.begin() + columns, cells_.begin() + rowStart(lastRow));
  ++changeCount_;
}

}  // namespace pivrak
