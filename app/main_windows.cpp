// pivrak.exe: builds the real console over the Windows console or the
// redirected streams, runs the game, and turns every way out into exit
// status 0.

#include <memory>

#include "console/day_clock.h"
#include "console/program_end.h"
#include "console/random_generator.h"
#include "console/run_time_error.h"
#include "console/run_time_error_report.h"
#include "console/text_console.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "platform/windows/console_parts.h"

using namespace pivrak;

int main() {
  const std::unique_ptr<ConsoleParts> parts = makeConsoleParts();
  TextConsole console(parts->keys(), parts->output(), parts->pause());
  DayClock clock;
  RandomGenerator random;
  WordList words;
  GameState state;
  GameContext context{console, clock, random, words};

  try {
    runGame(context, state);
  } catch (const ProgramEnd&) {
  } catch (const RunTimeError& error) {
    // The one place a run-time error is caught: report it and end.
    try {
      reportRunTimeError(console, error);
    } catch (const ProgramEnd&) {
    }
  }
  try {
    console.flush();
  } catch (const ProgramEnd&) {
  }
  parts->giveBack();
  return 0;
}
