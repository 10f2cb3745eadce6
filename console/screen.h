#pragma once
// The 80 x 25 text screen as a value: cells, a cursor with the deferred wrap
// at column 81, and line ends that scroll the window of rows 1 to 24 while
// row 25 stays still.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace pivrak {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 7;  // light grey on black, the only colours used
  friend bool operator==(const Cell&, const Cell&) = default;
};
// Two cells are equal exactly when their bytes are: a row compares as one
// block of memory.
static_assert(std::has_unique_object_representations_v<Cell>);

class Screen {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;
  static constexpr int windowRows = 24;  // rows that line ends scroll
  static constexpr std::uint8_t attribute = 7;

  // Every cell blank, cursor at row 1, column 1.
  void clear();
  // Puts a character at the cursor (after the pending wrap, if any).
  void writeChar(std::uint8_t code);
  // writeChar of each character in turn, a row's run at a time.
  void writeChars(std::string_view codes);
  // The console's line end: scrolls rows 1 to 24 only.
  void lineEnd();
  // The terminal's own CR LF: on row 25 the whole screen scrolls.
  void terminalLineEnd();
  // No range check here: the console checks before it moves the cursor.
  void setCursor(int row, int column);
  // The terminal's own cursor: shown until the model is first written or its
  // cursor moved (clear, writeChar, a line end, setCursor), hidden from then
  // on while the program runs.
  void hideCursor() { cursorHidden_ = true; }
  bool cursorHidden() const { return cursorHidden_; }

  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }  // 1 to 81
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // The cells of a row, columns 1 to 80.
  std::span<const Cell, columns> rowCells(int row) const {
    return std::span<const Cell, columns>(&cells_[index(row, 1)], columns);
  }
  // A row's characters, 80 of them, for tests and diagnostics.
  std::string rowText(int row) const;

  // Bumped by every clear, so that a presenter can blank the whole terminal.
  std::uint64_t clearCount() const { return clearCount_; }
  // Bumped by every write, scroll or clear that changes a cell, so that an
  // unchanged screen costs nothing.
  std::uint64_t changeCount() const { return changeCount_; }

 private:
  static std::size_t index(int row, int column) {
    const int cell = (row - 1) * columns + (column - 1);
    return static_cast<std::size_t>(cell);
  }
  void nextLine(int lastRow);
  void scrollUp(int lastRow);

  using Cells = std::array<Cell, static_cast<std::size_t>(rows) * columns>;
  // Copied whole rather than filled cell by cell: one block copy, however
  // the build instruments loops.
  static constexpr Cells blankCells{};
  Cells cells_ = blankCells;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorHidden_ = false;
  std::uint64_t clearCount_ = 0;
  std::uint64_t changeCount_ = 0;
};

}  // namespace pivrak
