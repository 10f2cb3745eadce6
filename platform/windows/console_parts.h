#pragma once
// The Windows console's parts for one run: the console (when standard input
// or output is one), the key source, the output and the pause, chosen from
// what the standard handles are.

#include <memory>

#include "console/text_console.h"

namespace pivrak {

class ConsoleParts {
 public:
  virtual ~ConsoleParts() = default;
  virtual KeySource& keys() = 0;
  virtual ConsoleOutput& output() = 0;
  virtual StepPause& pause() = 0;
  // Gives the console back as found (also done on destruction).
  virtual void giveBack() = 0;
};

std::unique_ptr<ConsoleParts> makeConsoleParts();

}  // namespace pivrak
