#pragma once
// What every platform provides, declared once: each folder of platform/
// defines these, and the one run (app/run.h) wires them the same way for
// all. Nothing else of a platform is seen outside its folder.

#include <memory>

#include "console/text_console.h"
#include "errors/run_time_error.h"
#include "time_and_chance/day_clock.h"

namespace pivrak {

// The console over the platform's screen and keyboard, or its redirected
// streams. Making the parts takes the screen and the keyboard; when they
// go, what was written is shown and flushed, and both are given back as
// they were found.
class ConsoleParts {
 public:
  ConsoleParts() = default;
  virtual ~ConsoleParts() = default;
  ConsoleParts(const ConsoleParts&) = delete;
  ConsoleParts& operator=(const ConsoleParts&) = delete;
  ConsoleParts(ConsoleParts&&) = delete;
  ConsoleParts& operator=(ConsoleParts&&) = delete;

  virtual TextConsole& console() = 0;
  // The run-time error's report through the console, with its wait for a
  // key where both streams are the terminal (console/run_time_error_report.h).
  virtual void reportRunTimeError(const RunTimeError& error);
};

// The platform's parts, on the heap: large buffers stay out of main's frame.
std::unique_ptr<ConsoleParts> makeConsoleParts();

// The run-time error's report when there is no console (memory ran out
// before it could be made): its line where the platform shows text, taking
// no memory.
void reportWithoutConsole(const RunTimeError& error);

// The platform's local wall-clock time of day, cut down to whole
// hundredths: what DayClock reads.
ClockReading readSystemClock();

}  // namespace pivrak
