#include "game/play_board.h"

#include "console/day_clock.h"
#include "console/text_console.h"
#include "game/game_flow.h"
#include "game/scrambler.h"

namespace pivrak {

namespace {

constexpr std::int16_t dash = 45;
constexpr std::int16_t blank = 32;
const TextValue lowerS = "s";
const TextValue upperS = "S";

void printAt(TextConsole& console, Extended row, Extended column) {
  console.placeCursor(roundToInt(row), roundToInt(column));
}

}  // namespace

void showBoard(GameContext& context, GameState& state) {
  using namespace board;
  TextConsole& console = context.console;
  const std::int16_t length = roundToInt(state.wordLength);

  printAt(console, wordRow, wordColumn);
  console.printText("Your Word is: ");
  console.printLine(state.word);
  printAt(console, underlineRow, underlineColumn);
  console.printText("--------------");
  console.printLine(repeatChar(length, dash));
  printAt(console, scrambledRow, scrambledColumn);
  console.printText("The scrambled word is: ");
  console.printLine(state.arrangement);
  printAt(console, dashRow, dashColumn);
  console.printText(repeatChar(23, blank));
  console.printLine(repeatChar(length, dash));
  printAt(console, promptRow, promptColumn);
  console.printLine("Press any key to begin!");

  TextValue key;
  while (key.empty()) assignText(key, console.pollKey());
  if (isQuitKey(key)) quitGame(context);

  for (Single i = 1; i <= state.wordLength; i = nextCount(i)) {
    countedPause(context, revealPauseSteps);
    printAt(console, dashRow, firstDashColumn + Extended{i});
    console.printLine(" ");
    printAt(console, playRow, playColumn + Extended{i});
    console.printLine(state.slots.element(roundToInt(i)));
  }
  printAt(console, promptRow, promptColumn);
  console.printLine(repeatChar(promptEraseLength, blank));
  assignText(state.startTime, context.clock.timeOfDayText());
}

void playLoop(GameContext& context, GameState& state) {
  using namespace board;
  TextConsole& console = context.console;
  // The blank run that takes the marks away: the same on every step.
  const TextValue markErase =
      repeatChar(roundToInt(markEraseExtra + Extended{state.wordLength}), blank);
  for (;;) {
    printAt(console, upperMarkRow, markColumn + Extended{state.cursorPos});
    console.printLine(state.cursorMark);
    printAt(console, lowerMarkRow, markColumn + Extended{state.cursorPos});
    console.printLine(state.cursorMark);
    assignText(state.lastKey, console.pollKey());

    if (textEquals(state.lastKey, lowerS) || textEquals(state.lastKey, upperS)) {
      state.moveCount = nextCount(state.moveCount);
      const std::int16_t left = roundToInt(state.cursorPos);
      const std::int16_t right = roundToInt(Extended{state.cursorPos} + 1);
      swapTexts(state.slots.element(left), state.slots.element(right));
      assignText(state.arrangement, joinedSlots(state));
      printAt(console, playRow, playColumn + 1);
      console.printLine(state.arrangement);
    }
    if (textEquals(state.lastKey, state.moveKey)) {
      state.moveCount = nextCount(state.moveCount);
      state.cursorPos = nextCount(state.cursorPos);
      printAt(console, upperMarkRow, markEraseColumn);
      console.printLine(markErase);
      printAt(console, lowerMarkRow, markEraseColumn);
      console.printLine(markErase);
    }
    if (Extended{state.cursorPos} > Extended{state.wordLength} - 1) {
      state.cursorPos = 1;
    }
    if (isQuitKey(state.lastKey)) quitGame(context);
    if (textEquals(state.arrangement, state.word)) return;
  }
}

}  // namespace pivrak
