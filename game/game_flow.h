#pragma once
// The game's driver: nine phases over one GameState, from the title screen to
// the result lines, or to the farewell when the player quits.

#include "game/game_context.h"
#include "game/game_state.h"

namespace pivrak {

// Runs the whole game; the run ends in endProgram.
[[noreturn]] void runGame(GameContext& context, GameState& state);

// The title, the instructions and the attract loop of "HE" pieces.
void showTitle(GameContext& context, GameState& state);

}  // namespace pivrak
