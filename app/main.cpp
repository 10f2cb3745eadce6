// pivrak: builds the console over the terminal or the redirected streams,
// runs the game, and turns every way out into exit status 0.

#include <memory>
#include <new>

#include "console/day_clock.h"
#include "console/memory_reserve.h"
#include "console/program_end.h"
#include "console/random_generator.h"
#include "console/run_time_error.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"
#ifdef _WIN32
#include "platform/windows/console_parts.h"
#else
#include "platform/posix/console_parts.h"
#endif

using namespace pivrak;

namespace {

// Every allocation failure is this one error, at this one place.
RunTimeError outOfMemory() { return runTimeErrorAt("Out of memory"); }

// The whole run. An allocation failure anywhere, also before the console
// exists, is the run-time error "Out of memory".
void run(std::unique_ptr<ConsoleParts>& parts) {
  try {
    parts = makeConsoleParts();
    TextConsole& console = parts->console();
    DayClock clock;
    RandomGenerator random;
    clock.watch(&console.activity());
    random.watch(&console.activity());
    WordList words;
    GameState state;
    GameContext context{console, clock, random, words};
    runGame(context, state);
  } catch (const std::bad_alloc&) {
    throw outOfMemory();  // the reserve, handed back, has room for it
  }
}

}  // namespace

int main() {
  // First of all, while there is memory: without it no report could be
  // reached. Without even that, nothing else has been done: the report at
  // once, with no exception, which would need memory to be thrown.
  if (!takeMemoryReserve()) {
    reportRunTimeError(nullptr, outOfMemory());
    return 0;
  }
  std::unique_ptr<ConsoleParts> parts;
  try {
    try {
      run(parts);
    } catch (const RunTimeError& error) {
      // The one place a run-time error is caught: report it and end.
      reportRunTimeError(parts.get(), error);
    }
  } catch (const ProgramEnd&) {
    // The normal end of the run.
  }
  return 0;  // the parts go: the output flushed, the terminal given back
}
