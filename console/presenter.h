#pragma once
// Turns what the terminal shows into what the model holds, as the fewest
// escape sequences this simple scheme finds. Pure: bytes out, no I/O.
//
// Bytes it emits:
//   ESC [ ? 25 l        hide the cursor (first frame after taking the terminal)
//   ESC [ 0;37;40 m     light grey on black, the only colours
//   ESC [ H ESC [ 2 J   home and blank the whole terminal (a cleared model, a repaint)
//   ESC [ r ; c H       move to a cell that is not the next one (a gap of up
//                       to four unchanged cells on the row is written instead)
//   the cell's character: ASCII as is, other codes as UTF-8 of their CP437 glyph
// And when the terminal is given back:
//   ESC [ r ; c H ESC [ 0 m ESC [ ? 25 h

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace pivrak {

class Presenter {
 public:
  // Appends to out what brings the terminal up to date with the model; a
  // model that has not changed since the last frame appends nothing.
  void frame(const Screen& model, std::string& out);
  // The terminal's size; a change repaints everything in the next frame.
  void resize(int rows, int columns);
  // The terminal's content is unknown (after a stop): repaint everything.
  void invalidate();
  // Appends what gives the terminal back: cursor at the model's cursor,
  // colours reset, cursor shown. The next frame starts afresh.
  void leave(const Screen& model, std::string& out);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  void skipTo(const Screen& model, int row, int column, std::string& out);
  void moveTo(int row, int column, std::string& out);
  static void putCell(const Cell& cell, std::string& out);

  Screen shown_;  // what the terminal shows, as far as we have drawn it
  std::uint64_t shownClears_ = 0;
  std::uint64_t drawnChanges_ = ~std::uint64_t{0};
  int rows_ = Screen::rows;
  int columns_ = Screen::columns;
  bool repaint_ = false;
  bool started_ = false;  // cursor hidden and colours set
  // The terminal's cursor, 0 when unknown (after the last column's pending wrap).
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
};

}  // namespace pivrak
