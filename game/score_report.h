#pragma once
// The seconds, the moves and the moves per second of a solved puzzle.

#include "game/game_context.h"
#include "game/game_state.h"
#include "values/numeric.h"
#include "values/text_value.h"

namespace pivrak {

// Seconds since midnight of an hh:mm:ss text.
Single textToSeconds(const TextValue& time);

// The seconds from start to end; a play across midnight adds a day.
Single elapsedBetween(Single startSeconds, Single endSeconds);

// Moves per second cut down to hundredths; a solve within the clock's
// second counts as one second.
Extended movesPerSecond(Single moves, Single elapsedSeconds);

// Takes the end time and prints the three result lines.
void reportResults(GameContext& context, GameState& state);

}  // namespace pivrak
