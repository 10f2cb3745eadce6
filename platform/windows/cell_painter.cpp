#include "platform/windows/cell_painter.h"

#include <algorithm>

#include "console/code_page_437.h"

namespace pivrak {

namespace {

CHAR_INFO charInfoOf(const Cell& cell) {
  CHAR_INFO info{};
  // Code 0 shows as a blank, as on the terminal; every other code as its glyph.
  info.Char.UnicodeChar = cell.code == 0 ? L' ' : static_cast<wchar_t>(unicodeOfCp437(cell.code));
  info.Attributes = cell.attribute;
  return info;
}

CHAR_INFO blankInfo() { return charInfoOf(Cell{}); }

}  // namespace

void CellPainter::setWindow(SMALL_RECT window) {
  if (window.Right < window.Left || window.Bottom < window.Top) return;
  if (window.Left == window_.Left && window.Top == window_.Top && window.Right == window_.Right &&
      window.Bottom == window_.Bottom) {
    return;
  }
  window_ = window;
  repaint_ = true;
}

void CellPainter::paint(const Screen& model) {
  if (repaint_ || model.clearCount() != shownClears_) {
    repaintAll(model);
    return;
  }
  if (model.changeCount() == paintedChanges_) return;
  const int rows = std::min(windowRows(), Screen::rows);
  const int columns = std::min(windowColumns(), Screen::columns);
  for (int row = 1; row <= rows; ++row) {
    int first = 0;
    int last = 0;
    for (int column = 1; column <= columns; ++column) {
      if (model.cell(row, column) == shown_.cell(row, column)) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first != 0) writeRow(row, first, last, &model);
  }
  paintedChanges_ = model.changeCount();
}

// The whole window: the model where it reaches, blanks beyond.
void CellPainter::repaintAll(const Screen& model) {
  shown_.clear();
  for (int row = 1; row <= windowRows(); ++row) {
    writeRow(row, 1, windowColumns(), row <= Screen::rows ? &model : nullptr);
  }
  shownClears_ = model.clearCount();
  paintedChanges_ = model.changeCount();
  repaint_ = false;
}

// Columns first to last of a row (1-based), from the model where it has
// cells there, else blank; what the model shows is remembered.
void CellPainter::writeRow(int row, int first, int last, const Screen* model) {
  row_.assign(static_cast<std::size_t>(last - first) + 1, blankInfo());
  if (model != nullptr) {
    for (int column = first; column <= std::min(last, Screen::columns); ++column) {
      const Cell& cell = model->cell(row, column);
      row_[static_cast<std::size_t>(column - first)] = charInfoOf(cell);
      shown_.setCursor(row, column);
      shown_.writeChar(cell.code);
    }
  }
  const auto top = static_cast<SHORT>(window_.Top + row - 1);
  const SMALL_RECT region{static_cast<SHORT>(window_.Left + first - 1), top,
                          static_cast<SHORT>(window_.Left + last - 1), top};
  write_(row_.data(), COORD{static_cast<SHORT>(row_.size()), 1}, region);
}

COORD CellPainter::cursorOf(const Screen& model) const {
  const int row = std::min(model.cursorRow(), windowRows());
  const int column = std::min({model.cursorColumn(), Screen::columns, windowColumns()});
  return COORD{static_cast<SHORT>(window_.Left + column - 1),
               static_cast<SHORT>(window_.Top + row - 1)};
}

}  // namespace pivrak
