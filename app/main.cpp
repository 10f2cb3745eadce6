// pivrak: builds the real console over the terminal or the redirected
// streams, runs the game, and turns every way out into exit status 0.

#include <unistd.h>

#include <optional>

#include "console/day_clock.h"
#include "console/program_end.h"
#include "console/random_generator.h"
#include "console/run_time_error.h"
#include "console/run_time_error_report.h"
#include "platform/posix/sleep_pause.h"
#include "platform/posix/stream_io.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_keys.h"
#include "console/text_console.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"

using namespace pivrak;

int main() {
  ignoreBrokenPipe();
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;

  // The terminal is the one standard output shows, else the one keys come
  // from; without either, screen operations act on the model alone.
  std::optional<Terminal> terminal;
  if (outputIsTerminal) {
    terminal.emplace(STDOUT_FILENO, true);
  } else if (inputIsTerminal) {
    terminal.emplace(STDIN_FILENO, false);
  }
  Terminal* tty = terminal ? &*terminal : nullptr;

  std::optional<TerminalOutput> terminalOutput;
  std::optional<StreamOutput> streamOutput;
  ConsoleOutput* output = nullptr;
  if (outputIsTerminal) {
    output = &terminalOutput.emplace(*terminal);
  } else {
    output = &streamOutput.emplace(STDOUT_FILENO);
  }

  std::optional<TerminalKeys> terminalKeys;
  std::optional<StreamKeys> streamKeys;
  KeySource* keys = nullptr;
  if (inputIsTerminal) {
    keys = &terminalKeys.emplace(STDIN_FILENO, *terminal, output->stream());
  } else {
    keys = &streamKeys.emplace(STDIN_FILENO, output->stream(), tty);
  }

  SleepPause pause(tty);
  TextConsole console(*keys, *output, pause);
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
  if (terminal) terminal->giveBack();
  return 0;
}
