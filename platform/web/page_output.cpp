#include "platform/web/page_output.h"

#include <emscripten.h>

#include <algorithm>

#include "console/code_page_437.h"

namespace pivrak {

namespace {

// cells: 2000 words, character | attribute << 24, row by row.
// clang-format off
EM_JS(void, pagePresent, (const std::uint32_t* cells, int cursorRow, int cursorColumn,
                          int cursorShown), {
  Module.pivrak.present(HEAPU32.subarray(cells >> 2, (cells >> 2) + 2000), cursorRow,
                        cursorColumn, cursorShown !== 0);
});
// clang-format on

constexpr int attributeShift = 24;

}  // namespace

void PageOutput::present(const Screen& screen) {
  // A hidden cursor's moves show nothing.
  const bool hidden = screen.cursorHidden();
  const ScreenVersion now{screen.changeCount(), hidden ? 0 : screen.cursorRow(),
                          hidden ? 0 : screen.cursorColumn(), hidden};
  if (now == sentVersion_) return;
  sentVersion_ = now;
  std::size_t index = 0;
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      const Cell& model = screen.cell(row, column);
      cells_[index++] = static_cast<std::uint32_t>(unicodeOfCp437(model.code)) |
                        (std::uint32_t{model.attribute} << attributeShift);
    }
  }
  // Past the last column (the pending wrap) the cursor stands on the last cell.
  pagePresent(cells_.data(), screen.cursorRow(), std::min(screen.cursorColumn(), Screen::columns),
              screen.cursorHidden() ? 0 : 1);
}

}  // namespace pivrak
