#pragma once
// The game screen and the player's part of the run: the board, the start
// prompt, the reveal, and the play loop of cursor steps and exchanges.

#include "game/game_context.h"
#include "game/game_state.h"

namespace pivrak {

// The board, the prompt and its key wait, the reveal, the start time.
void showBoard(GameContext& context, GameState& state);

// Passes until the arrangement spells the word again; Q or q quits.
void playLoop(GameContext& context, GameState& state);

}  // namespace pivrak
