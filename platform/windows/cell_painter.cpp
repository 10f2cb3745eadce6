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
  int top = 0;
  int bottom = 0;
  int first = columns + 1;
  int last = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      if (model.cell(row, column) == shown_.cell(row, column)) continue;
      if (top == 0) top = row;
      bottom = row;
      first = std::min(first, column);
      last = std::max(last, column);
    }
  }
  if (top != 0) writeRegion(model, top, bottom, first, last);
  paintedChanges_ = model.changeCount();
}

// The whole window: the model where it reaches, blanks beyond; in bands of
// whole rows where the window holds more cells than one write carries.
void CellPainter::repaintAll(const Screen& model) {
  shown_.clear();
  const int band = std::max(1, cellsPerWrite / windowColumns());
  for (int top = 1; top <= windowRows(); top += band) {
    writeRegion(model, top, std::min(top + band - 1, windowRows()), 1, windowColumns());
  }
  shownClears_ = model.clearCount();
  paintedChanges_ = model.changeCount();
  repaint_ = false;
}

// From the model where it has cells, else blank; what the model shows is
// remembered.
void CellPainter::writeRegion(const Screen& model, int top, int bottom, int first, int last) {
  const int width = last - first + 1;
  cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top + 1),
                blankInfo());
  for (int row = top; row <= std::min(bottom, Screen::rows); ++row) {
    for (int column = first; column <= std::min(last, Screen::columns); ++column) {
      const Cell& cell = model.cell(row, column);
      cells_[static_cast<std::size_t>((row - top) * width + column - first)] = charInfoOf(cell);
      shown_.setCursor(row, column);
      shown_.writeChar(cell.code);
    }
  }
  const SMALL_RECT region{
      static_cast<SHORT>(window_.Left + first - 1), static_cast<SHORT>(window_.Top + top - 1),
      static_cast<SHORT>(window_.Left + last - 1), static_cast<SHORT>(window_.Top + bottom - 1)};
  write_(cells_.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(bottom - top + 1)},
         region);
}

COORD CellPainter::cursorOf(const Screen& model) const {
  const int row = std::min(model.cursorRow(), windowRows());
  const int column = std::min({model.cursorColumn(), Screen::columns, windowColumns()});
  return COORD{static_cast<SHORT>(window_.Left + column - 1),
               static_cast<SHORT>(window_.Top + row - 1)};
}

}  // namespace pivrak
