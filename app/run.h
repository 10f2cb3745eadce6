#pragma once
// One run of the game, the same on every platform: the console's parts made,
// the game played, and every way out (its end, a run-time error, memory
// running out, also before the console exists) ended here, with the report
// shown and the parts given back.

#include <memory>

#include "console/platform.h"

namespace pivrak {

// What the run takes of a platform: console/platform.h's own in the
// program, stand-ins in tests.
struct RunPlatform {
  std::unique_ptr<ConsoleParts> (*makeConsoleParts)();
  void (*reportWithoutConsole)(const RunTimeError& error);
  ClockReading (*readClock)();
};

// Returns on every way out: the exit status is always 0.
void run(const RunPlatform& platform);

}  // namespace pivrak
