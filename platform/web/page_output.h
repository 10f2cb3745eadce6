#pragma once
// The screen model shown on the page: each changed model goes to the page
// as 2000 cells (the Unicode character of each CP437 code, with its colour
// attribute) and the cursor; the page draws them in its next frame.

#include <array>
#include <cstdint>

#include "console/screen.h"
#include "console/text_console.h"

namespace pivrak {

class PageOutput : public ConsoleOutput {
 public:
  void present(const Screen& screen) override;
  StreamBuffer* stream() override { return nullptr; }
  bool isTerminal() const override { return true; }

 private:
  // What decides whether the model changed since the page last got it.
  struct ScreenVersion {
    std::uint64_t changes = ~std::uint64_t{0};
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorHidden = false;
    friend bool operator==(const ScreenVersion&, const ScreenVersion&) = default;
  };

  ScreenVersion sentVersion_;
  std::array<std::uint32_t, static_cast<std::size_t>(Screen::rows) * Screen::columns> cells_{};
};

}  // namespace pivrak
