#pragma once
// The game's driver: nine phases over one GameState, from the title screen to
// the result lines, or to the farewell when the player quits.

#include "console/numeric.h"
#include "console/text_value.h"
#include "game/game_context.h"
#include "game/game_state.h"

namespace pivrak {

// Runs the whole game; the run ends in endProgram.
[[noreturn]] void runGame(GameContext& context, GameState& state);

// The title, the instructions and the attract loop of "HE" pieces.
void showTitle(GameContext& context, GameState& state);

// A busy pause of n counted steps; polls no key, so typed keys wait.
void countedPause(GameContext& context, Single steps);

// The farewell, then the end of the run.
[[noreturn]] void quitGame(GameContext& context);

// Q or q, the quit key wherever keys are read.
bool isQuitKey(const TextValue& key);

// The end of the run with exit status 0; prints nothing, clears nothing.
[[noreturn]] void endProgram();

}  // namespace pivrak
