#pragma once
// Puts the drawn word's letters into random slots until the arrangement
// differs from the word.

#include "game/game_context.h"
#include "game/game_state.h"

namespace pivrak {

// Phase 5: creates letters and slots (index 0 to wordLength + 1) and builds
// the arrangement. A word with no ordering that differs from it (fewer than
// two characters, or one character repeated) is left as it stands after one
// placement pass.
void scrambleWord(GameContext& context, GameState& state);

// Slots 1 to wordLength joined in order: the arrangement as shown.
TextValue joinedSlots(const GameState& state);

}  // namespace pivrak
