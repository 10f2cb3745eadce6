#pragma once
// Brings the console's cells up to date with the screen model in one write:
// the rectangle that spans every changed cell, as CHAR_INFO (the character
// as the Unicode of its code page 437 glyph, and its attribute). A console
// call costs far more than the cells it carries (under wine a call takes
// about as long for one cell as for 2,000), so the unchanged cells inside
// the rectangle go along rather than a call per run of changes. The model
// sits at the top left of the console's window; a smaller window shows it
// clipped, a larger one is blanked on a clear.

#include <cstdint>
#include <functional>
#include <vector>

#include "console/screen.h"
#include "platform/windows/win32.h"

namespace pivrak {

class CellPainter {
 public:
  // Writes cells (size.X by size.Y, row by row) into region of the buffer.
  using Write = std::function<void(const CHAR_INFO* cells, COORD size, SMALL_RECT region)>;
  // The most cells one write carries: older consoles take a call's cells
  // from a shared heap of 64 KB. The model's 80 x 25 always fits.
  static constexpr int cellsPerWrite = 4096;

  explicit CellPainter(Write write) : write_(std::move(write)) {}

  // The console's window in buffer coordinates; a change repaints everything.
  void setWindow(SMALL_RECT window);
  // What the console shows is unknown: repaint everything.
  void invalidate() { repaint_ = true; }
  // Writes what changed since the last paint; nothing when nothing changed.
  void paint(const Screen& model);
  // The model's cursor in buffer coordinates, kept inside the window.
  COORD cursorOf(const Screen& model) const;

 private:
  int windowRows() const { return window_.Bottom - window_.Top + 1; }
  int windowColumns() const { return window_.Right - window_.Left + 1; }
  void repaintAll(const Screen& model);
  // Rows top to bottom, columns first to last (1-based in the window).
  void writeRegion(const Screen& model, int top, int bottom, int first, int last);

  Write write_;
  SMALL_RECT window_{0, 0, Screen::columns - 1, Screen::rows - 1};
  Screen shown_;  // what the console shows inside the model's 80 x 25
  std::uint64_t shownClears_ = 0;
  std::uint64_t paintedChanges_ = ~std::uint64_t{0};
  bool repaint_ = true;  // the console's window holds what was there before us
  std::vector<CHAR_INFO> cells_;
};

}  // namespace pivrak
