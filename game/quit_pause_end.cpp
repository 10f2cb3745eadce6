#include "game/quit_pause_end.h"

#include <cstdint>

#include "console/text_console.h"
#include "errors/program_end.h"

namespace pivrak {

namespace {
const TextValue upperQ = "Q";
const TextValue lowerQ = "q";
}  // namespace

bool isQuitKey(const TextValue& key) { return textEquals(key, upperQ) || textEquals(key, lowerQ); }

void quitGame(GameContext& context) {
  TextConsole& console = context.console;
  console.printLine("");
  console.printLine("QUITER!!!");
  console.printLine("");
  endProgram();
}

void countedPause(GameContext& context, Single steps) {
  std::uint32_t counted = 0;
  for (Single counter = 1; counter <= steps; counter = nextCount(counter)) {
    ++counted;
  }
  context.console.pause(counted);
}

void endProgram() { throw ProgramEnd{}; }

}  // namespace pivrak
