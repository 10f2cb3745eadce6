#include "console/presenter.h"

#include <algorithm>

#include "console/code_page_437.h"

namespace pivrak {

namespace {

void appendNumber(int value, std::string& out) { out += std::to_string(value); }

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

}  // namespace

void Presenter::resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  repaint_ = true;
}

void Presenter::invalidate() { repaint_ = true; }

void Presenter::frame(const Screen& model, std::string& out) {
  const int cursorRow = std::min(model.cursorRow(), rows_);
  const int cursorColumn = std::min({model.cursorColumn(), Screen::columns, columns_});
  if (!repaint_ && model.changeCount() == drawnChanges_ && cursorRow == cursorRow_ &&
      cursorColumn == cursorColumn_) {
    return;
  }
  if (!started_) {
    out += "\x1b[?25l\x1b[0;37;40m";
    started_ = true;
  }
  if (repaint_ || model.clearCount() != shownClears_) {
    out += "\x1b[H\x1b[2J";
    shown_.clear();
    shownClears_ = model.clearCount();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    repaint_ = false;
  }
  const int lastRow = std::min(rows_, Screen::rows);
  const int lastColumn = std::min(columns_, Screen::columns);
  for (int row = 1; row <= lastRow; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      const Cell& wanted = model.cell(row, column);
      if (wanted == shown_.cell(row, column)) continue;
      skipTo(model, row, column, out);
      putCell(wanted, out);
      shown_.setCursor(row, column);
      shown_.writeChar(wanted.code);
      // At the terminal's last column the cursor waits for a wrap we never use.
      cursorColumn_ = column == columns_ ? 0 : column + 1;
      if (cursorColumn_ == 0) cursorRow_ = 0;
    }
  }
  moveTo(cursorRow, cursorColumn, out);
  drawnChanges_ = model.changeCount();
}

void Presenter::leave(const Screen& model, std::string& out) {
  if (!started_) return;
  moveTo(std::min(model.cursorRow(), rows_),
         std::min({model.cursorColumn(), Screen::columns, columns_}), out);
  out += "\x1b[0m\x1b[?25h";
  started_ = false;
  // Whatever happens to the terminal meanwhile, the next frame repaints.
  repaint_ = true;
  cursorRow_ = 0;
  cursorColumn_ = 0;
}

// A short gap on the same row costs fewer bytes rewritten than jumped: the
// cells in between are unchanged, so writing them again shows the same.
void Presenter::skipTo(const Screen& model, int row, int column, std::string& out) {
  constexpr int longestRewrite = 4;  // a jump takes at least 6 bytes
  if (row == cursorRow_ && column > cursorColumn_ && column - cursorColumn_ <= longestRewrite) {
    bool plain = true;
    for (int c = cursorColumn_; c < column && plain; ++c) {
      const std::uint8_t code = model.cell(row, c).code;
      plain = code >= 32 && code <= 126;
    }
    if (plain) {
      for (int c = cursorColumn_; c < column; ++c)
        out += static_cast<char>(model.cell(row, c).code);
      cursorColumn_ = column;
      return;
    }
  }
  moveTo(row, column, out);
}

void Presenter::moveTo(int row, int column, std::string& out) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  out += "\x1b[";
  appendNumber(row, out);
  out += ';';
  appendNumber(column, out);
  out += 'H';
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Presenter::putCell(const Cell& cell, std::string& out) {
  if (cell.code >= 32 && cell.code <= 126) {
    out += static_cast<char>(cell.code);
    return;
  }
  // Never a raw control byte: every code shows as its CP437 glyph.
  const char32_t glyph = cell.code == 0 ? U' ' : unicodeOfCp437(cell.code);
  appendUtf8(glyph, out);
}

}  // namespace pivrak
