#pragma once
// The console over the standard handles, built in one place: standard input
// and output each as the Windows console or as a redirected stream,
// whichever it is, and the console given back when the parts go; a window
// of the game's own first keeps the last screen until a key.

#include <memory>
#include <optional>

#include "console/run_time_error.h"
#include "console/text_console.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/console_session.h"
#include "platform/windows/stream_io.h"
#include "platform/windows/timer_pause.h"

namespace pivrak {

class ConsoleParts {
 public:
  ConsoleParts();
  // Shows what was written, flushes the stream, holds the last screen in a
  // window of the game's own and gives the console back.
  ~ConsoleParts();
  ConsoleParts(const ConsoleParts&) = delete;
  ConsoleParts& operator=(const ConsoleParts&) = delete;
  ConsoleParts(ConsoleParts&&) = delete;
  ConsoleParts& operator=(ConsoleParts&&) = delete;

  TextConsole& console() { return *console_; }
  // The run-time error's report, which waits for its own key on the console.
  void reportRunTimeError(const RunTimeError& error);

 private:
  std::optional<ConsoleSession> session_;
  std::optional<ConsoleScreenOutput> screenOutput_;
  std::optional<StreamOutput> streamOutput_;
  std::optional<ConsoleInputRecords> inputRecords_;
  std::optional<ConsoleKeys> consoleKeys_;
  std::optional<StreamKeys> streamKeys_;
  TimerPause pause_;
  std::optional<TextConsole> console_;
  bool errorReported_ = false;
};

// On the heap: large buffers stay out of main's frame.
std::unique_ptr<ConsoleParts> makeConsoleParts();

// The run-time error's report: through the console, or when it does not
// exist yet (memory ran out first), straight to standard output.
void reportRunTimeError(ConsoleParts* parts, const RunTimeError& error);

}  // namespace pivrak
