#include "app/run.h"

#include <new>

#include "errors/memory_reserve.h"
#include "errors/program_end.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "time_and_chance/random_generator.h"

namespace pivrak {

namespace {

// Every allocation failure is this one error, at this one place.
RunTimeError outOfMemory() { return runTimeErrorAt("Out of memory"); }

// The game over the platform's parts, made here. An allocation failure
// anywhere, also before the console exists, is the run-time error "Out of
// memory".
void play(const RunPlatform& platform, std::unique_ptr<ConsoleParts>& parts) {
  try {
    parts = platform.makeConsoleParts();
    TextConsole& console = parts->console();
    DayClock clock(platform.readClock);
    RandomGenerator random;
    // Readings and draws count as things that happen between two key polls.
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

void run(const RunPlatform& platform) {
  std::unique_ptr<ConsoleParts> parts;
  try {
    // First of all, while there is memory: without it no report could be
    // reached. Without even that, nothing else has been done: the report at
    // once, with no exception, which would need memory to be thrown.
    if (!takeMemoryReserve()) {
      platform.reportWithoutConsole(outOfMemory());
      return;
    }
    try {
      play(platform, parts);
    } catch (const RunTimeError& error) {
      // The one place a run-time error is caught: report it and end.
      if (parts != nullptr) {
        parts->reportRunTimeError(error);
      } else {
        platform.reportWithoutConsole(error);
      }
    }
  } catch (const ProgramEnd&) {
    // The normal end of the run.
  } catch (const std::bad_alloc&) {
    // Memory ran out for good, also for what the report needs beyond its
    // own text and frames (a stop's give-back while it waits): a plain end.
  }
}  // the parts go: the output flushed, the terminal given back

}  // namespace pivrak
