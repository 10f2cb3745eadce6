#include "game/game_flow.h"

#include "console/text_console.h"
#include "game/play_board.h"
#include "game/quit_pause_end.h"
#include "game/score_report.h"
#include "game/scrambler.h"
#include "game/word_list.h"
#include "values/numeric.h"

namespace pivrak {

namespace {

constexpr Single attractPieces = 10;
constexpr Single attractPauseSteps = 1000;

// Phase 3: the screen cleared and the play fields set.
void prepareGame(GameContext& context, GameState& state) {
  context.console.clearScreen();
  assignText(state.moveKey, charOf(32));
  assignText(state.cursorMark, "--");
  state.cursorPos = 1;
}

}  // namespace

void runGame(GameContext& context, GameState& state) {
  seedAtStart(context, state);
  showTitle(context, state);
  prepareGame(context, state);
  drawWord(context, state);
  scrambleWord(context, state);
  showBoard(context, state);
  playLoop(context, state);
  reportResults(context, state);
  endProgram();
}

void showTitle(GameContext& context, GameState& /*state*/) {
  TextConsole& console = context.console;
  console.clearScreen();
  for (const char* line :
       {"PIVRAK", "", "Use [SpaceBar] to move,", "[S] to swap letters or", "[Q] to Quit..."}) {
    console.printLine(line);
  }
  for (Single pass = 1; pass <= attractPieces; pass = nextCount(pass)) {
    const TextValue key = console.pollKey();
    if (isQuitKey(key)) quitGame(context);
    if (!key.empty()) return;  // any other key starts the game at once
    countedPause(context, attractPauseSteps);
    console.printText("HE");
  }
}

}  // namespace pivrak
