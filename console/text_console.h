#pragma once
// The game's only view and only input: clearScreen, placeCursor, printText,
// printLine, printNumber and pollKey over a Screen, with the terminal (or a
// redirected stream, or a test script) behind three small seams.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "console/stream_buffer.h"
#include "time_and_chance/activity.h"
#include "values/numeric.h"
#include "values/text_value.h"

namespace pivrak {

// Where keys come from: a terminal, a redirected stream or a script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // One key as a text of one or two characters, or "" when none is pending.
  // idle: nothing has happened since the previous poll found no key, so the
  // game is in a loop that only a key can change; the source may then wait,
  // with no timeout, for a key, a signal or a hang-up before it answers.
  // May end the program (end of input) by throwing ProgramEnd.
  virtual TextValue pollKey(bool idle) = 0;
  // Drops every key typed so far.
  virtual void discardPending() = 0;
  // The keys come from the terminal the player types at.
  virtual bool isTerminal() const = 0;
};

// What shows the screen model, and what takes printed text when standard
// output is not the terminal.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // Brings the terminal up to date with the model (a no-op off a terminal).
  virtual void present(const Screen& screen) = 0;
  // The stream that printed text goes to instead of the screen, with CR LF
  // line ends; null when printed text goes to the screen.
  virtual StreamBuffer* stream() = 0;
  // The screen is shown on the terminal the player looks at.
  virtual bool isTerminal() const = 0;
};

// Real time for counted pauses: a given number of steps, slept.
class StepPause {
 public:
  // One step on every platform: the attract loop's pass of 1000 steps is
  // 0.4 s, a revealed letter's 80 steps 32 ms.
  static constexpr std::chrono::microseconds step{400};

  virtual ~StepPause() = default;
  virtual void pauseSteps(std::uint32_t steps) = 0;
};

class TextConsole {
 public:
  TextConsole(KeySource& keys, ConsoleOutput& output, StepPause& pause);

  void clearScreen();
  // Row 1 to 25, column 1 to 80; anything else: "Illegal function call".
  void placeCursor(std::int16_t row, std::int16_t column);
  void printText(const TextValue& text);
  void printLine(const TextValue& text);
  void printNumber(Single x);
  // Shows what was written, then takes at most one key ("" when none).
  // When nothing at all has happened since the previous poll found no key,
  // the key source may wait for the next key (see KeySource::pollKey).
  TextValue pollKey();

  // Shows what was written, then pauses for the given number of steps.
  void pause(std::uint32_t steps);
  // Shows what was written and flushes the stream: at the end of the run.
  void flush();

  // The run-time error report's own writing: character by character, with
  // the terminal's CR LF line ends.
  void reportChar(std::uint8_t code);
  void reportLineEnd();
  void discardKeys() { keys_.discardPending(); }

  // Where the clock and the random generator note their readings and draws.
  Activity& activity() { return activity_; }
  bool inputIsTerminal() const { return keys_.isTerminal(); }
  bool outputIsTerminal() const { return output_.isTerminal(); }
  const Screen& screen() const { return screen_; }

 private:
  void fitLine(std::size_t length);
  void writeChar(std::uint8_t code);
  void writeChars(std::string_view codes);
  void lineEnd();
  // Whether anything happened since the last empty poll.
  bool idleSinceEmptyPoll() const;
  void noteEmptyPoll();

  // What the last empty poll saw, to tell whether anything happened since.
  struct Snapshot {
    std::uint64_t activity = 0;
    std::uint64_t changes = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorHidden = false;
  };

  Screen screen_;
  Activity activity_;
  bool emptyPollSeen_ = false;
  Snapshot lastEmptyPoll_;
  KeySource& keys_;
  ConsoleOutput& output_;
  StepPause& pause_;
  StreamBuffer* stream_;  // fixed for the run: null when printing to the screen
  // The column of the redirected stream, for the line-fit rule (1 to 81).
  int streamColumn_ = 1;
};

}  // namespace pivrak
