#include "console/presenter.h"

#include <algorithm>
#include <cstring>

#include "console/code_page_437.h"

namespace pivrak {

namespace {

void appendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int digitCount(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

bool isPlainAscii(std::uint8_t code) { return code >= 32 && code <= 126; }

}  // namespace

void Presenter::resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  repaint_ = true;
}

void Presenter::invalidate() { repaint_ = true; }

Presenter::Place Presenter::visibleCursor(const Screen& model) const {
  return {std::min(model.cursorRow(), rows_),
          std::min({model.cursorColumn(), Screen::columns, columns_})};
}

void Presenter::frame(const Screen& model, std::string& out) {
  const bool hidden = model.cursorHidden();
  const Place cursor = visibleCursor(model);
  // A model never written has nothing to repaint: the terminal stays as the
  // program found it until the first write, whatever its size.
  const bool repaint = repaint_ && model.changeCount() != 0;
  if (!repaint && model.changeCount() == drawnChanges_ && hidden == cursorHidden_ &&
      (hidden || cursor == placed_)) {
    return;
  }
  if (hidden && !cursorHidden_) {
    out += "\x1b[?25l";
    cursorHidden_ = true;
  }
  if (repaint || model.clearCount() != shownClears_) {
    setColours(out);  // the blank takes the current colours
    out += "\x1b[H\x1b[2J";
    shown_.clear();
    shownClears_ = model.clearCount();
    cursor_ = {1, 1};
    repaint_ = false;
  }
  drawChangedCells(model, out);
  if (!hidden) {
    moveTo(cursor, out);
    placed_ = cursor;
  }
  drawnChanges_ = model.changeCount();
}

void Presenter::leave(const Screen& model, std::string& out) {
  const Place cursor = visibleCursor(model);
  if (cursorHidden_ || cursor != placed_) moveTo(cursor, out);
  if (coloursSet_) out += "\x1b[0m";
  if (cursorHidden_) out += "\x1b[?25h";
  placed_ = cursor;
  coloursSet_ = false;
  cursorHidden_ = false;
  // Whatever happens to the terminal meanwhile, the next frame repaints.
  repaint_ = true;
  cursor_ = {0, 0};
}

void Presenter::restore(const Screen& model, std::string& out) const {
  const Place cursor = visibleCursor(model);
  if (cursorHidden_ || cursor != placed_) {
    out += "\x1b[";
    out += std::to_string(cursor.row);
    out += ';';
    out += std::to_string(cursor.column);
    out += 'H';
  }
  if (coloursSet_) out += "\x1b[0m";
  if (cursorHidden_) out += "\x1b[?25h";
}

void Presenter::drawChangedCells(const Screen& model, std::string& out) {
  const int lastRow = std::min(rows_, Screen::rows);
  const int lastColumn = std::min(columns_, Screen::columns);
  const auto rowBytes = static_cast<std::size_t>(lastColumn) * sizeof(Cell);
  for (int row = 1; row <= lastRow; ++row) {
    // Most rows are as the terminal shows them: one comparison of the whole
    // visible row passes them by.
    if (std::memcmp(model.rowCells(row).data(), shown_.rowCells(row).data(), rowBytes) == 0) {
      continue;
    }
    for (int column = 1; column <= lastColumn; ++column) {
      const Cell& wanted = model.cell(row, column);
      if (wanted == shown_.cell(row, column)) continue;
      setColours(out);
      moveTo({row, column}, out);
      putCell(wanted, out);
      shown_.setCursor(row, column);
      shown_.writeChar(wanted.code);
      // Past the terminal's last column the cursor waits for a wrap we never
      // use: no move leads forward from there.
      cursor_.column = column + 1;
    }
  }
}

void Presenter::setColours(std::string& out) {
  if (coloursSet_) return;
  out += "\x1b[0;37;40m";
  coloursSet_ = true;
}

// The cheapest of the moves the header lists. Short gaps of unchanged cells
// cost less rewritten than jumped: writing them again shows the same.
void Presenter::moveTo(Place to, std::string& out) {
  if (to == cursor_) return;
  const bool sameRow = to.row == cursor_.row;
  if (sameRow && to.column == 1) {
    out += '\r';  // also ends a pending wrap without taking it
  } else {
    const int gap = sameRow ? to.column - cursor_.column : 0;
    const int address = addressLength(to);
    const int right = gap == 1 ? 3 : 3 + digitCount(gap);
    if (gap > 0 && gap <= std::min(right, address) && gapIsPlain(to)) {
      for (int c = cursor_.column; c < to.column; ++c) {
        out += static_cast<char>(shown_.cell(to.row, c).code);
      }
    } else if (gap > 0 && right < address) {
      out += "\x1b[";
      if (gap > 1) out += std::to_string(gap);
      out += 'C';
    } else {
      out += "\x1b[";
      if (to != Place{}) out += std::to_string(to.row);
      if (to.column != 1) {
        out += ';';
        out += std::to_string(to.column);
      }
      out += 'H';
    }
  }
  cursor_ = to;
}

// ESC [ r ; c H, without the column when it is 1 and without both for 1;1.
int Presenter::addressLength(Place to) {
  if (to == Place{}) return 3;
  return 3 + digitCount(to.row) + (to.column == 1 ? 0 : 1 + digitCount(to.column));
}

// The cells from the terminal's cursor up to to can be written again as
// single bytes that move the cursor one column each.
bool Presenter::gapIsPlain(Place to) const {
  for (int c = cursor_.column; c < to.column; ++c) {
    if (!isPlainAscii(shown_.cell(to.row, c).code)) return false;
  }
  return true;
}

void Presenter::putCell(const Cell& cell, std::string& out) {
  if (isPlainAscii(cell.code)) {
    out += static_cast<char>(cell.code);
    return;
  }
  // Never a raw control byte: every code shows as its CP437 glyph.
  const char32_t glyph = cell.code == 0 ? U' ' : unicodeOfCp437(cell.code);
  appendUtf8(glyph, out);
}

}  // namespace pivrak
