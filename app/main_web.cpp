// pivrak on a web page: builds the console over the page's keys, screen and
// pauses, and runs the game. At the end the last screen stays as it is; a
// reload of the page starts a new game.

#include "console/day_clock.h"
#include "console/program_end.h"
#include "console/random_generator.h"
#include "console/run_time_error.h"
#include "console/run_time_error_report.h"
#include "console/text_console.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "platform/web/console_parts.h"

using namespace pivrak;

int main() {
  WebConsoleParts parts;
  TextConsole console(parts.keys, parts.output, parts.pause);
  DayClock clock;
  RandomGenerator random;
  // Readings and draws count as things that happen between two key polls.
  clock.watch(&console.activity());
  random.watch(&console.activity());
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
  console.flush();
  return 0;
}
