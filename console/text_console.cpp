#include "console/text_console.h"

#include "errors/run_time_error.h"
#include "values/number_format.h"

namespace pivrak {

TextConsole::TextConsole(KeySource& keys, ConsoleOutput& output, StepPause& pause)
    : keys_(keys), output_(output), pause_(pause), stream_(output.stream()) {}

// The screen hides the terminal's cursor itself, from its first change or
// move of the cursor on.
void TextConsole::clearScreen() {
  // What was written before the clear still reaches the terminal, and a
  // clear as the first step hides the cursor before anything is shown.
  screen_.hideCursor();
  output_.present(screen_);
  screen_.clear();
}

void TextConsole::placeCursor(std::int16_t row, std::int16_t column) {
  if (row < 1 || row > Screen::rows || column < 1 || column > Screen::columns) {
    runTimeError("Illegal function call");
  }
  screen_.setCursor(row, column);
}

void TextConsole::printText(const TextValue& text) {
  fitLine(text.size());
  if (stream_ != nullptr && streamColumn_ + static_cast<int>(text.size()) <= Screen::columns + 1) {
    // The common case on a stream: the whole text fits on the row.
    stream_->append(text.view());
    streamColumn_ += static_cast<int>(text.size());
    return;
  }
  writeChars(text.view());
}

void TextConsole::printLine(const TextValue& text) {
  // The play loop's marks and blank runs on a stream: a text that fits on a
  // fresh row, then the line end, in two appends.
  if (stream_ != nullptr && streamColumn_ == 1 &&
      text.size() <= static_cast<std::size_t>(Screen::columns)) {
    stream_->append(text.view());
    stream_->appendLineEnd();
    return;
  }
  printText(text);
  lineEnd();
}

void TextConsole::printNumber(Single x) { printText(TextValue(numberItemText(x))); }

TextValue TextConsole::pollKey() {
  output_.present(screen_);
  TextValue key = keys_.pollKey(idleSinceEmptyPoll());
  if (key.empty()) {
    noteEmptyPoll();
  } else {
    activity_.note();
  }
  return key;
}

void TextConsole::pause(std::uint32_t steps) {
  flush();
  activity_.note();
  pause_.pauseSteps(steps);
}

bool TextConsole::idleSinceEmptyPoll() const {
  return emptyPollSeen_ && lastEmptyPoll_.activity == activity_.count() &&
         lastEmptyPoll_.changes == screen_.changeCount() &&
         lastEmptyPoll_.cursorRow == screen_.cursorRow() &&
         lastEmptyPoll_.cursorColumn == screen_.cursorColumn() &&
         lastEmptyPoll_.cursorHidden == screen_.cursorHidden();
}

void TextConsole::noteEmptyPoll() {
  emptyPollSeen_ = true;
  lastEmptyPoll_ = {activity_.count(), screen_.changeCount(), screen_.cursorRow(),
                    screen_.cursorColumn(), screen_.cursorHidden()};
}

void TextConsole::flush() {
  output_.present(screen_);
  if (stream_ != nullptr) stream_->flush();
}

void TextConsole::reportChar(std::uint8_t code) {
  if (stream_ != nullptr) {
    writeChar(code);
    return;
  }
  // The terminal wraps on its own, scrolling row 25 as well.
  if (screen_.cursorColumn() > Screen::columns) screen_.terminalLineEnd();
  screen_.writeChar(code);
}

void TextConsole::reportLineEnd() {
  if (stream_ != nullptr) {
    lineEnd();
    return;
  }
  screen_.terminalLineEnd();
}

// An item that does not fit on the rest of the row starts on the next one,
// unless the cursor already stands at the start of a row.
void TextConsole::fitLine(std::size_t length) {
  const int column = stream_ != nullptr ? streamColumn_ : screen_.cursorColumn();
  const auto free = static_cast<std::size_t>(Screen::columns + 1 - column);
  if (length > free && column > 1) lineEnd();
}

void TextConsole::writeChar(std::uint8_t code) {
  if (stream_ == nullptr) {
    screen_.writeChar(code);
    return;
  }
  if (streamColumn_ > Screen::columns) lineEnd();
  const char byte = static_cast<char>(code);
  stream_->append(std::string_view(&byte, 1));
  ++streamColumn_;
}

// writeChar of each character, a row's run at a time.
void TextConsole::writeChars(std::string_view codes) {
  if (stream_ == nullptr) {
    screen_.writeChars(codes);
    return;
  }
  while (!codes.empty()) {
    if (streamColumn_ > Screen::columns) lineEnd();
    const auto room = static_cast<std::size_t>(Screen::columns + 1 - streamColumn_);
    const std::string_view run = codes.substr(0, room);
    stream_->append(run);
    streamColumn_ += static_cast<int>(run.size());
    codes.remove_prefix(run.size());
  }
}

void TextConsole::lineEnd() {
  if (stream_ == nullptr) {
    screen_.lineEnd();
    return;
  }
  stream_->appendLineEnd();
  streamColumn_ = 1;
}

}  // namespace pivrak
