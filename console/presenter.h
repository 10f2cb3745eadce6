#pragma once
// Turns what the terminal shows into what the model holds, with as few bytes
// as this simple scheme finds. Pure: bytes out, no I/O.
//
// Bytes the program emits to the terminal, all of them from here:
//   ESC [ ? 25 l        hide the cursor: with the first frame after the
//                       model's cursor is hidden (at its first write or move)
//   ESC [ 0;37;40 m     light grey on black, the only colours: before the
//                       first cell or clear after taking the terminal
//   ESC [ H ESC [ 2 J   home and blank the whole terminal (a cleared model,
//                       a repaint)
//   a move to the next changed cell, the cheapest of
//     ESC [ r ; c H       any cell; ESC [ r H for column 1, ESC [ H for 1;1
//     CR                  column 1 of the same row
//     ESC [ n C           n columns right on the same row (ESC [ C for one)
//     the cells between   unchanged printable ASCII on the same row, rewritten
//   the cell's character: ASCII as is, other codes as UTF-8 of their CP437 glyph
//   While the model's cursor is shown, a frame ends with a move to it; while
//   hidden, its position is not sent and a frame ends where its last cell
//   left the terminal's cursor.
// And when the terminal is given back:
//   a move to the model's cursor, then ESC [ 0 m if colours were set and
//   ESC [ ? 25 h if the cursor was hidden. A crash sends the same with the
//   move as ESC [ r ; c H, after a CAN when it cut a frame short.
// Nothing ever relies on the terminal's own wrap or scroll: a cell in the
// terminal's last column leaves its cursor waiting to wrap, and only CR or an
// address moves it from there.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/screen.h"

namespace pivrak {

class Presenter {
 public:
  // The most that frame and leave append together: for each cell at most
  // a move (an address, ESC [ 25 ; 80 H, is the dearest) and three bytes of
  // UTF-8; before the cells the cursor hidden, the colours and a clear;
  // after them a move to the cursor and the give-back's sequences. A buffer
  // of this capacity takes every frame without allocating.
  static constexpr std::size_t largestFrame =
      std::size_t{Screen::rows} * Screen::columns * (8 + 3) + 64;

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
  // The same for a crash, which may come in the middle of a frame: the
  // cursor placed by its address, whatever the terminal's cursor was left
  // at; nothing changes here.
  void restore(const Screen& model, std::string& out) const;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  struct Place {
    int row = 1;
    int column = 1;
    friend bool operator==(const Place&, const Place&) = default;
  };

  // The model's cursor as the terminal can show it: clipped to its size.
  Place visibleCursor(const Screen& model) const;
  void drawChangedCells(const Screen& model, std::string& out);
  void setColours(std::string& out);
  void moveTo(Place to, std::string& out);
  static int addressLength(Place to);
  bool gapIsPlain(Place to) const;
  static void putCell(const Cell& cell, std::string& out);

  Screen shown_;  // what the terminal shows, as far as we have drawn it
  std::uint64_t shownClears_ = 0;
  std::uint64_t drawnChanges_ = 0;
  int rows_ = Screen::rows;
  int columns_ = Screen::columns;
  bool repaint_ = false;
  bool coloursSet_ = false;
  bool cursorHidden_ = false;  // the terminal's: shown until we hide it
  // Where the shown cursor was last left; at first, where the model's starts.
  Place placed_;
  // The terminal's cursor: row 0 when unknown; after a cell in its last
  // column, one past it (waiting to wrap), where only CR or an address leads.
  Place cursor_{0, 0};
};

}  // namespace pivrak
