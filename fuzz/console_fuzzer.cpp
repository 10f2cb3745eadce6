// Random sequences of console operations, on the screen or, when the first
// byte is odd, with printed text going to a stream as with redirected output.
//
// After every operation: the cursor is within rows 1 to 25 and columns 1 to
// 81; row 25 holds exactly what was written into it, so no line end of the
// game's own printing ever scrolled it; a text of one row or less stands
// where the line-fit rule puts it; a stream never has more than 80 columns
// on a line; and a printed number reads back as its value to 7 significant
// digits.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/text_console.h"
#include "errors/run_time_error.h"
#include "fuzz/fuzz_check.h"
#include "tests/unit/console_fakes.h"
#include "values/bit_pattern.h"
#include "values/number_format.h"
#include "values/text_value.h"

namespace {

using pivrak::Screen;
using pivrak::TextValue;

constexpr std::size_t maxInput = 8192;
constexpr int lastRow = Screen::rows;  // outside the scrolling window
constexpr int lastColumn = Screen::columns;
constexpr std::string_view streamLineEnd = "\r\n";

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t word() {
    const auto high = static_cast<std::uint16_t>(byte() << 8);
    return static_cast<std::uint16_t>(high | byte());
  }
  std::uint32_t longWord() {
    const std::uint32_t high = word();
    return (high << 16) | word();
  }
  std::string_view bytes(std::size_t count) {
    const std::size_t taken = std::min(count, size_ - at_);
    at_ += taken;
    return {reinterpret_cast<const char*>(data_ + at_ - taken), taken};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The cells lie in one array, row after row.
bool sameCells(const Screen& a, const Screen& b) {
  return std::memcmp(&a.cell(1, 1), &b.cell(1, 1),
                     sizeof(pivrak::Cell) * Screen::rows * Screen::columns) == 0;
}

const Screen blankScreen;

// The console's surroundings: no key is ever polled and no pause taken, and
// printed text goes to the terminal's output or, with toStream, to a
// redirected standard output's. One set serves every input, the output
// emptied at the start of each: a fresh stream buffer costs a 64 KiB
// allocation, as much as running a short input.
struct Surroundings {
  pivrak::testkit::ScriptedKeys keys;
  pivrak::testkit::RecordingOutput screenOutput{/*toStream=*/false};
  pivrak::testkit::RecordingOutput streamOutput{/*toStream=*/true};
  pivrak::testkit::RecordingPause pause;

  static Surroundings& forInput(bool toStream) {
    static Surroundings instance;
    instance.output(toStream).forget();
    return instance;
  }
  pivrak::testkit::RecordingOutput& output(bool toStream) {
    return toStream ? streamOutput : screenOutput;
  }
};

// The number that an item text such as " 1.5E-07 " or "-.01 " shows: the
// digits of its mantissa must be 7 at most, and it must be the value to that
// many significant digits.
void checkNumberItem(float x, std::string_view item) {
  PIVRAK_FUZZ_CHECK(item.size() >= 3 && item.size() <= 14);
  PIVRAK_FUZZ_CHECK(item.back() == ' ');
  PIVRAK_FUZZ_CHECK(item.front() == (x < 0 ? '-' : ' '));
  if (!std::isfinite(x)) return;
  if (x == 0) {
    PIVRAK_FUZZ_CHECK(item == " 0 ");
    return;
  }
  int digits = 0;
  for (const char c : item) {
    if (c == 'E') break;
    if (c >= '0' && c <= '9') ++digits;
  }
  PIVRAK_FUZZ_CHECK(digits >= 1 && digits <= 7);
  // Read back by the C library: the game's own reader has a target of its
  // own, and here would cost as much as the rest of the step. All of the
  // item but its trailing blank must be the number.
  char text[16] = {};
  item.copy(text, sizeof text - 1);
  char* end = nullptr;
  const double shown = std::strtod(text, &end);
  PIVRAK_FUZZ_CHECK(end == text + item.size() - 1);
  const double exact = x;
  PIVRAK_FUZZ_CHECK(std::signbit(shown) == std::signbit(exact));
  PIVRAK_FUZZ_CHECK(std::fabs(shown - exact) <= 5.0000001e-7 * std::fabs(exact));
}

class Run {
 public:
  explicit Run(bool toStream)
      : surroundings_(Surroundings::forInput(toStream)),
        output_(surroundings_.output(toStream)),
        toStream_(toStream) {}

  void start() {
    // A mark on row 25, which only clearing and the report may take away.
    placeCursor(lastRow, 1);
    printText("ROW 25 MARK");
    placeCursor(lastRow, 30);
    printText("KEEP");
  }

  void step(Input& in) {
    switch (in.byte() % 9) {
      case 0: clearScreen(); break;
      case 1: {
        // Around the valid range, edges included.
        const auto row = static_cast<std::int16_t>(in.byte() % (lastRow + 2));
        placeCursor(row, static_cast<std::int16_t>(in.byte() % (lastColumn + 3)));
        break;
      }
      case 2: {
        const auto row = static_cast<std::int16_t>(in.word());
        placeCursor(row, static_cast<std::int16_t>(in.word()));
        break;
      }
      case 3: printText(text(in.bytes(in.byte()))); break;
      case 4: printLine(text(in.bytes(in.byte()))); break;
      case 5: {
        printNumber(pivrak::bitPattern<float>(in.longWord()));
        break;
      }
      case 6: reportChar(code(in.byte())); break;
      case 7: reportLineEnd(); break;
      case 8: {
        // Texts over several rows.
        const std::size_t length = in.word() % 400;
        printText(TextValue(std::string(length, static_cast<char>(code(in.byte())))));
        break;
      }
    }
    const Screen& after = screen();
    PIVRAK_FUZZ_CHECK(after.cursorRow() >= 1 && after.cursorRow() <= lastRow);
    PIVRAK_FUZZ_CHECK(after.cursorColumn() >= 1 && after.cursorColumn() <= lastColumn + 1);
    PIVRAK_FUZZ_CHECK(std::memcmp(&after.cell(lastRow, 1), row25_.data(), sizeof row25_) == 0);
  }

 private:
  pivrak::TextConsole& console() { return console_; }
  const Screen& screen() const { return console_.screen(); }
  // Everything printed to the stream so far, the buffered rest included.
  const std::string& stream() const { return output_.written(); }

  // On a stream a carriage return in a text would pass for a line end.
  std::uint8_t code(std::uint8_t byte) const { return toStream_ && byte == '\r' ? '~' : byte; }
  TextValue text(std::string_view chars) const {
    if (!toStream_ || chars.find('\r') == std::string_view::npos) return chars;
    std::string replaced(chars);
    std::replace(replaced.begin(), replaced.end(), '\r', '~');
    return replaced;
  }

  // The screen before an operation, for the checks that it left the cells or
  // the cursor alone. In a stream run nothing reaches the cells, so they are
  // blank and need no copy; on the screen they are copied when asked for.
  struct Before {
    const Screen* cells = &blankScreen;
    int row = 1;
    int column = 1;
  };
  Before noteScreen(bool copyCells) {
    if (!toStream_ && copyCells) copied_ = screen();
    return {toStream_ || !copyCells ? &blankScreen : &copied_, screen().cursorRow(),
            screen().cursorColumn()};
  }
  bool cellsKept(const Before& before) const { return sameCells(*before.cells, screen()); }
  bool cursorKept(const Before& before) const {
    return screen().cursorRow() == before.row && screen().cursorColumn() == before.column;
  }

  void clearScreen() {
    console().clearScreen();
    PIVRAK_FUZZ_CHECK(sameCells(blankScreen, screen()));
    PIVRAK_FUZZ_CHECK(screen().cursorRow() == 1 && screen().cursorColumn() == 1);
    row25_ = blankRow;
  }

  void placeCursor(std::int16_t row, std::int16_t column) {
    const bool valid = row >= 1 && row <= lastRow && column >= 1 && column <= lastColumn;
    // A throw costs more than many steps, and the program stops at its first:
    // only an input's first invalid placement goes to the console.
    if (!valid && invalidPlacementSeen_) return;
    invalidPlacementSeen_ = invalidPlacementSeen_ || !valid;
    const Before before = noteScreen(/*copyCells=*/true);
    try {
      console().placeCursor(row, column);
      PIVRAK_FUZZ_CHECK(valid);
      PIVRAK_FUZZ_CHECK(screen().cursorRow() == row && screen().cursorColumn() == column);
    } catch (const pivrak::RunTimeError& error) {
      PIVRAK_FUZZ_CHECK(!valid);
      PIVRAK_FUZZ_CHECK(error.message == "Illegal function call");
      PIVRAK_FUZZ_CHECK(cursorKept(before));
    }
    PIVRAK_FUZZ_CHECK(cellsKept(before));
  }

  void printText(const TextValue& chars) {
    print(/*lineEnd=*/false, chars.empty(), [&] { console().printText(chars); },
          [&] { return chars.view(); });
  }
  void printLine(const TextValue& chars) {
    print(/*lineEnd=*/true, /*empty=*/false, [&] { console().printLine(chars); },
          [&] { return chars.view(); });
  }
  // The item is read back from what printNumber printed, so that the number
  // is formatted once; it must stand as the line-fit rule puts it.
  void printNumber(float x) {
    print(/*lineEnd=*/false, /*empty=*/false, [&] { console().printNumber(x); },
          [&] {
            const std::string_view item = toStream_ ? streamItem() : screenItem();
            checkNumberItem(x, item);
            return item;
          });
  }

  // What the last print added to the stream, without the line end that the
  // line-fit rule puts before an item (an item never starts with one).
  std::string_view streamItem() {
    std::string_view added = std::string_view(stream()).substr(printStart_.streamSize);
    if (added.substr(0, streamLineEnd.size()) == streamLineEnd) {
      added.remove_prefix(streamLineEnd.size());
    }
    // Kept apart: later reads of the stream may move its text.
    item_.assign(added);
    return item_;
  }

  // The item the last print put on the screen: it ends before the cursor, on
  // the cursor's row, and starts where the cursor was or, when it did not fit
  // on the rest of that row, at column 1 (an item has 14 characters at most,
  // so the cursor then ends left of where it was).
  std::string_view screenItem() {
    const int end = screen().cursorColumn();
    const int start = end > printStart_.column ? printStart_.column : 1;
    item_.clear();
    for (int column = start; column < end; ++column) {
      item_.push_back(static_cast<char>(screen().cell(screen().cursorRow(), column).code));
    }
    return item_;
  }

  struct PrintStart {
    Before screen;
    int row = 1;
    int column = 1;  // on the screen, or on the stream's line
    std::size_t streamSize = 0;
  };

  // operation prints; printed() then tells what it printed, without the line
  // end when lineEnd. empty: nothing at all is printed, so nothing may change.
  template <typename Operation, typename Printed>
  void print(bool lineEnd, bool empty, Operation operation, Printed printed) {
    printStart_.screen = noteScreen(/*copyCells=*/empty);
    printStart_.row = screen().cursorRow();
    printStart_.column = toStream_ ? streamColumn() : screen().cursorColumn();
    printStart_.streamSize = toStream_ ? stream().size() : 0;
    operation();
    const std::string_view chars = printed();
    if (toStream_) {
      checkStreamPrint(chars, lineEnd);
    } else {
      checkScreenPrint(chars, lineEnd);
    }
  }

  void checkScreenPrint(std::string_view chars, bool lineEnd) {
    const Before& before = printStart_.screen;
    const int row = printStart_.row;
    const int column = printStart_.column;
    const int length = static_cast<int>(chars.size());
    const bool fitBreak = length > lastColumn + 1 - column && column > 1;
    if (row == lastRow && !fitBreak) {
      for (int i = 0; i < length && column + i <= lastColumn; ++i) {
        write25(column + i, static_cast<std::uint8_t>(chars[static_cast<std::size_t>(i)]));
      }
    }

    if (length == 0 && !lineEnd) {
      PIVRAK_FUZZ_CHECK(cellsKept(before) && cursorKept(before));
      return;
    }
    if (lineEnd) {
      PIVRAK_FUZZ_CHECK(screen().cursorColumn() == 1);
      PIVRAK_FUZZ_CHECK(screen().cursorRow() <= Screen::windowRows);
    } else {
      PIVRAK_FUZZ_CHECK(screen().cursorColumn() >= 2);
    }
    if (length > lastColumn) return;

    // A text of one row or less is never split: it starts at the cursor, or
    // at column 1 of the next row when it does not fit on the rest of this one.
    const int startRow = !fitBreak ? row : row < Screen::windowRows ? row + 1 : Screen::windowRows;
    const int startColumn = fitBreak ? 1 : column;
    int shownRow = startRow;
    if (lineEnd) {
      // The line end scrolls the window when it leaves row 24 or 25.
      if (startRow == Screen::windowRows) shownRow = Screen::windowRows - 1;
      const int nextRow = startRow < Screen::windowRows ? startRow + 1 : Screen::windowRows;
      PIVRAK_FUZZ_CHECK(screen().cursorRow() == nextRow);
    } else {
      PIVRAK_FUZZ_CHECK(screen().cursorRow() == startRow);
      PIVRAK_FUZZ_CHECK(screen().cursorColumn() == startColumn + length);
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const int shownColumn = startColumn + static_cast<int>(i);
      PIVRAK_FUZZ_CHECK(screen().cell(shownRow, shownColumn).code ==
                        static_cast<std::uint8_t>(chars[i]));
    }
  }

  // The column the stream's current line has reached, 1 to 81.
  int streamColumn() const { return static_cast<int>(stream().size() - streamLineStart_) + 1; }

  // Every line the stream gained is at most 80 columns; notes where the last
  // one starts, so that each check reads only the current line and what is new.
  void checkStreamLines() {
    const std::string& written = stream();
    for (;;) {
      const std::size_t end = written.find(streamLineEnd, streamLineStart_);
      const std::size_t lineEnd = end == std::string::npos ? written.size() : end;
      PIVRAK_FUZZ_CHECK(lineEnd - streamLineStart_ <= static_cast<std::size_t>(lastColumn));
      if (end == std::string::npos) return;
      streamLineStart_ = end + streamLineEnd.size();
    }
  }

  void checkStreamPrint(std::string_view chars, bool lineEnd) {
    // The screen is not printed on while the text goes to a stream.
    PIVRAK_FUZZ_CHECK(cellsKept(printStart_.screen) && cursorKept(printStart_.screen));
    checkStreamLines();

    std::string_view added = std::string_view(stream()).substr(printStart_.streamSize);
    if (lineEnd) {
      PIVRAK_FUZZ_CHECK(added.size() >= streamLineEnd.size() &&
                        added.substr(added.size() - streamLineEnd.size()) == streamLineEnd);
      added.remove_suffix(streamLineEnd.size());
    }
    if (chars.size() > static_cast<std::size_t>(lastColumn)) return;
    const int column = printStart_.column;
    const bool fitBreak = static_cast<int>(chars.size()) > lastColumn + 1 - column && column > 1;
    if (fitBreak) {
      PIVRAK_FUZZ_CHECK(added.substr(0, streamLineEnd.size()) == streamLineEnd);
      added.remove_prefix(std::min(added.size(), streamLineEnd.size()));
    }
    PIVRAK_FUZZ_CHECK(added == chars);
  }

  void reportChar(std::uint8_t code) {
    const Before before = noteScreen(/*copyCells=*/false);
    const int row = before.row;
    const int column = before.column;
    console().reportChar(code);
    if (toStream_) {
      PIVRAK_FUZZ_CHECK(cellsKept(before) && cursorKept(before));
      checkStreamLines();
      PIVRAK_FUZZ_CHECK(!stream().empty() && static_cast<std::uint8_t>(stream().back()) == code);
      return;
    }
    // The terminal's own wrap: on row 25 the whole screen scrolls.
    int writtenRow = row;
    int writtenColumn = column;
    if (column > lastColumn) {
      writtenColumn = 1;
      if (row < lastRow) {
        ++writtenRow;
      } else {
        row25_ = blankRow;
      }
    }
    if (writtenRow == lastRow) write25(writtenColumn, code);
    PIVRAK_FUZZ_CHECK(screen().cell(writtenRow, writtenColumn).code == code);
    PIVRAK_FUZZ_CHECK(screen().cursorRow() == writtenRow &&
                      screen().cursorColumn() == writtenColumn + 1);
  }

  void reportLineEnd() {
    const Before before = noteScreen(/*copyCells=*/true);
    const std::size_t oldSize = stream().size();
    console().reportLineEnd();
    if (toStream_) {
      PIVRAK_FUZZ_CHECK(cellsKept(before) && cursorKept(before));
      PIVRAK_FUZZ_CHECK(std::string_view(stream()).substr(oldSize) == streamLineEnd);
      checkStreamLines();
      return;
    }
    const int row = before.row;
    PIVRAK_FUZZ_CHECK(screen().cursorColumn() == 1);
    PIVRAK_FUZZ_CHECK(screen().cursorRow() == (row < lastRow ? row + 1 : lastRow));
    if (row != lastRow) {
      PIVRAK_FUZZ_CHECK(cellsKept(before));
      return;
    }
    // The terminal's CR LF on the bottom row scrolls all 25 rows.
    PIVRAK_FUZZ_CHECK(std::memcmp(&screen().cell(1, 1), &before.cells->cell(2, 1),
                                  sizeof(pivrak::Cell) * (lastRow - 1) * Screen::columns) == 0);
    row25_ = blankRow;
  }

  void write25(int column, std::uint8_t code) {
    row25_[static_cast<std::size_t>(column - 1)] = pivrak::Cell{code, Screen::attribute};
  }

  Surroundings& surroundings_;
  pivrak::testkit::RecordingOutput& output_;
  pivrak::TextConsole console_{surroundings_.keys, output_, surroundings_.pause};
  bool toStream_;
  std::size_t streamLineStart_ = 0;
  PrintStart printStart_;  // where the print being checked started
  std::string item_;       // the item that the last printNumber printed
  Screen copied_;          // the cells before the operation being checked, when copied
  bool invalidPlacementSeen_ = false;
  // What row 25 must hold: only what was written into it since it was last blanked.
  using Row = std::array<pivrak::Cell, Screen::columns>;
  static constexpr Row blankRow{};
  Row row25_ = blankRow;
};

}  // namespace

PIVRAK_FUZZ_LONGEST_INPUT(maxInput);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > maxInput) return -1;
  Input in(data, size);
  Run run((in.byte() & 1) != 0);
  run.start();
  while (!in.done()) run.step(in);
  return 0;
}
