#pragma once
// The steps that several phases share: the quit key test, the farewell, the
// counted pause and the end of the run. The phases call these; nothing here
// calls a phase or the driver.

#include "game/game_context.h"
#include "values/numeric.h"
#include "values/text_value.h"

namespace pivrak {

// Q or q, the quit key wherever keys are read.
bool isQuitKey(const TextValue& key);

// The farewell, then the end of the run.
[[noreturn]] void quitGame(GameContext& context);

// A busy pause of n counted steps; polls no key, so typed keys wait.
void countedPause(GameContext& context, Single steps);

// The end of the run with exit status 0; prints nothing, clears nothing.
[[noreturn]] void endProgram();

}  // namespace pivrak
