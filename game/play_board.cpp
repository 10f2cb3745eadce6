#include "game/play_board.h"

#include "console/text_console.h"
#include "game/board_layout.h"
#include "game/quit_pause_end.h"
#include "game/scrambler.h"
#include "time_and_chance/day_clock.h"
#include "values/numeric.h"

namespace pivrak {

namespace {

constexpr std::int16_t dash = 45;
constexpr std::int16_t blank = 32;
const TextValue lowerS = "s";
const TextValue upperS = "S";
constexpr Single revealPauseSteps = 80;  // before each revealed letter

// Positions are worked out as Single values and go through roundToInt.
void placeCursorAt(TextConsole& console, Extended row, Extended column) {
  console.placeCursor(roundToInt(row), roundToInt(column));
}

}  // namespace

void showBoard(GameContext& context, GameState& state) {
  using namespace board;
  TextConsole& console = context.console;
  const std::int16_t length = roundToInt(state.wordLength);

  placeCursorAt(console, wordRow, wordColumn);
  console.printText(TextValue(wordLabel));
  console.printLine(state.word);
  placeCursorAt(console, underlineRow, underlineColumn);
  console.printText(repeatChar(wordLabelLength, dash));
  console.printLine(repeatChar(length, dash));
  placeCursorAt(console, scrambledRow, scrambledColumn);
  console.printText(TextValue(scrambledLabel));
  console.printLine(state.arrangement);
  placeCursorAt(console, dashRow, dashColumn);
  console.printText(repeatChar(scrambledLabelLength, blank));
  console.printLine(repeatChar(length, dash));
  placeCursorAt(console, promptRow, promptColumn);
  console.printLine("Press any key to begin!");

  TextValue key;
  while (key.empty()) assignText(key, console.pollKey());
  if (isQuitKey(key)) quitGame(context);

  for (Single i = 1; i <= state.wordLength; i = nextCount(i)) {
    countedPause(context, revealPauseSteps);
    placeCursorAt(console, dashRow, firstDashColumn + Extended{i});
    console.printLine(" ");
    placeCursorAt(console, playRow, playColumn + Extended{i});
    console.printLine(state.slots.element(roundToInt(i)));
  }
  placeCursorAt(console, promptRow, promptColumn);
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
    placeCursorAt(console, upperMarkRow, markColumn + Extended{state.cursorPos});
    console.printLine(state.cursorMark);
    placeCursorAt(console, lowerMarkRow, markColumn + Extended{state.cursorPos});
    console.printLine(state.cursorMark);
    assignText(state.lastKey, console.pollKey());

    if (textEquals(state.lastKey, lowerS) || textEquals(state.lastKey, upperS)) {
      state.moveCount = nextCount(state.moveCount);
      const std::int16_t left = roundToInt(state.cursorPos);
      const std::int16_t right = roundToInt(Extended{state.cursorPos} + 1);
      swapTexts(state.slots.element(left), state.slots.element(right));
      assignText(state.arrangement, joinedSlots(state));
      placeCursorAt(console, playRow, playColumn + 1);
      console.printLine(state.arrangement);
    }
    if (textEquals(state.lastKey, state.moveKey)) {
      state.moveCount = nextCount(state.moveCount);
      state.cursorPos = nextCount(state.cursorPos);
      placeCursorAt(console, upperMarkRow, markEraseColumn);
      console.printLine(markErase);
      placeCursorAt(console, lowerMarkRow, markEraseColumn);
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
