#pragma once
// The console over the standard streams, built in one place: standard input
// and output each as the terminal or as a redirected stream, whichever it
// is, and the terminal given back when the parts go.

#include <memory>

#include "console/run_time_error.h"
#include "console/text_console.h"
#include "platform/posix/output_watch.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/sleep_pause.h"
#include "platform/posix/terminal.h"

namespace pivrak {

class ConsoleParts {
 public:
  ConsoleParts();
  // Shows what was written, flushes the stream and gives the terminal back.
  ~ConsoleParts();
  ConsoleParts(const ConsoleParts&) = delete;
  ConsoleParts& operator=(const ConsoleParts&) = delete;

  TextConsole& console() { return console_; }

 private:
  // First: a descriptor of its own, while one is still to be had.
  OutputWriter writer_;
  OutputWatch watch_;
  Terminal terminal_;
  std::unique_ptr<ConsoleOutput> output_;
  std::unique_ptr<KeySource> keys_;
  SleepPause pause_;
  TextConsole console_;
};

// On the heap: large buffers stay out of main's frame.
std::unique_ptr<ConsoleParts> makeConsoleParts();

// The run-time error's report: through the console, or when it does not
// exist yet (memory ran out first), straight to standard output, with no
// memory taken on the way.
void reportRunTimeError(ConsoleParts* parts, const RunTimeError& error);

}  // namespace pivrak
