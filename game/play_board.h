#pragma once
// The game screen and the player's part of the run: the board, the start
// prompt, the reveal, and the play loop of cursor steps and exchanges.

#include "game/game_context.h"
#include "game/game_state.h"

namespace pivrak {

// The board's places, 1-based rows and columns.
namespace board {
constexpr int wordRow = 2, wordColumn = 3;
constexpr int underlineRow = 3, underlineColumn = 3;
constexpr int scrambledRow = 5, scrambledColumn = 2;
constexpr int dashRow = 6, dashColumn = 2;
constexpr int firstDashColumn = 24;  // dash i stands at firstDashColumn + i
constexpr int promptRow = 10, promptColumn = 2;
constexpr int promptEraseLength = 70;
constexpr int upperMarkRow = 13;
constexpr int playRow = 14;
constexpr int lowerMarkRow = 15;
constexpr int playColumn = 18;  // letter i of the play row at playColumn + i
constexpr int markColumn = 18;  // the marks at markColumn + cursorPos
constexpr int markEraseColumn = 17;
constexpr int markEraseExtra = 18;  // blanks run for markEraseExtra + length
constexpr int revealPauseSteps = 80;
}  // namespace board

// The board, the prompt and its key wait, the reveal, the start time.
void showBoard(GameContext& context, GameState& state);

// Passes until the arrangement spells the word again; Q or q quits.
void playLoop(GameContext& context, GameState& state);

}  // namespace pivrak
