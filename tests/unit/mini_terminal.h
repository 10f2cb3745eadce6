#pragma once
// A terminal of the tests' own, to play a presenter's bytes into.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace pivrak {

// Just enough of a terminal for what the presenter may send; anything else
// fails the test. It wraps and scrolls as a real one does, so bytes that
// leaned on either would show in its cells.
class MiniTerminal {
 public:
  MiniTerminal(int rows, int columns) { resize(rows, columns); }

  // Keeps the top left, as terminals do.
  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    cells_.resize(static_cast<std::size_t>(rows));
    for (auto& line : cells_) line.resize(static_cast<std::size_t>(columns), U' ');
    row_ = std::min(row_, rows);
    column_ = std::min(column_, columns);
    wrapPending_ = false;
  }

  // fromProgram: bytes the presenter sent, so cells must be in the
  // game's colours; the shell writes in its own.
  void feed(std::string_view bytes, bool fromProgram = true) {
    fromProgram_ = fromProgram;
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = sequence(bytes, i + 1);
      } else if (byte == '\r') {
        column_ = 1;
        wrapPending_ = false;
        ++i;
      } else if (byte == '\n') {
        lineFeed();
        ++i;
      } else if (byte < 0x20 || byte == 0x7f) {
        ADD_FAILURE() << "control byte " << int{byte};
        ++i;
      } else {
        i = character(bytes, i);
      }
    }
  }

  char32_t at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  // Text put there by someone else, clipped at the right edge.
  void write(int row, std::u32string_view text) {
    auto& line = cells_[static_cast<std::size_t>(row - 1)];
    std::copy_n(text.begin(), std::min(text.size(), line.size()), line.begin());
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorShown() const { return cursorShown_; }
  bool penIsGame() const { return pen_ == "0;37;40"; }
  bool penIsDefault() const { return pen_.empty() || pen_ == "0"; }

 private:
  std::size_t sequence(std::string_view bytes, std::size_t i) {
    if (i >= bytes.size() || bytes[i] != '[') {
      ADD_FAILURE() << "ESC without [";
      return i;
    }
    std::string parameters;
    for (++i; i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3f; ++i) parameters += bytes[i];
    if (i >= bytes.size()) {
      ADD_FAILURE() << "a sequence cut short";
      return i;
    }
    control(parameters, bytes[i]);
    return i + 1;
  }

  void control(const std::string& parameters, char final) {
    const auto number = [&](std::size_t at) {
      const auto start = at == 0 ? 0 : parameters.find(';') + 1;
      const int value = std::atoi(parameters.c_str() + start);
      return value == 0 ? 1 : value;
    };
    if (final == 'H') {
      row_ = std::min(number(0), rows_);
      column_ = parameters.find(';') == std::string::npos ? 1 : std::min(number(1), columns_);
      wrapPending_ = false;
    } else if (final == 'C' && parameters.find(';') == std::string::npos) {
      column_ = std::min(column_ + number(0), columns_);
      wrapPending_ = false;
    } else if (final == 'J' && parameters == "2") {
      EXPECT_TRUE(penIsGame()) << "blanked before the colours";
      for (auto& line : cells_) std::fill(line.begin(), line.end(), U' ');
    } else if (final == 'm' && (parameters == "0;37;40" || parameters == "0")) {
      pen_ = parameters;
    } else if ((final == 'l' || final == 'h') && parameters == "?25") {
      cursorShown_ = final == 'h';
    } else {
      ADD_FAILURE() << "unknown sequence ESC[" << parameters << final;
    }
  }

  std::size_t character(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : 3;
    char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1fu) : (lead & 0x0fu);
    for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3fu);
    }
    if (fromProgram_) {
      EXPECT_TRUE(penIsGame()) << "a cell drawn before the colours";
    }
    if (wrapPending_) {
      column_ = 1;
      lineFeed();
    }
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = c;
    if (column_ == columns_) {
      wrapPending_ = true;
    } else {
      ++column_;
    }
    return i + length;
  }

  void lineFeed() {
    wrapPending_ = false;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(static_cast<std::size_t>(columns_), U' ');
  }

  std::vector<std::u32string> cells_;
  int rows_ = 0;
  int columns_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  bool cursorShown_ = true;
  bool fromProgram_ = true;
  std::string pen_;
};

}  // namespace pivrak
