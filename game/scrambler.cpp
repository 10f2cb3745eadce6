#include "game/scrambler.h"

#include "time_and_chance/random_generator.h"
#include "values/numeric.h"
#include "values/text_value.h"

namespace pivrak {

namespace {

// True when some reordering of the word spells a different text: it has two
// different characters.
bool canDiffer(const TextValue& word) {
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (word.code(i) != word.code(0)) return true;
  }
  return false;
}

}  // namespace

TextValue joinedSlots(const GameState& state) {
  TextValue joined;
  for (Single v = 1; v <= state.wordLength; v = nextCount(v)) {
    assignText(joined, concatText(joined, state.slots.element(roundToInt(v))));
  }
  return joined;
}

void scrambleWord(GameContext& context, GameState& state) {
  const Single length = state.wordLength;
  const std::int16_t upperBound = roundToInt(static_cast<Extended>(length) + 1);
  createTextArray(state.letters, upperBound);
  createTextArray(state.slots, upperBound);

  // Without this guard such a word would be placed again and again forever.
  const bool mustDiffer = canDiffer(state.word);
  const TextValue freeSlot;

  for (;;) {
    // Each letter takes a free slot drawn uniformly: rejected draws take a
    // value from the generator too.
    for (Single y = 1; y <= length; y = nextCount(y)) {
      const std::int16_t letter = roundToInt(y);
      assignText(state.letters.element(letter), midText(state.word, letter, 1));
      Single z = 0;
      do {
        const Single x = context.random.nextRandom(1.0f);
        z = storeSingle(floorOf(static_cast<Extended>(x) * static_cast<Extended>(length)) + 1);
      } while (!textEquals(state.slots.element(roundToInt(z)), freeSlot));
      assignText(state.slots.element(roundToInt(z)), state.letters.element(letter));
    }

    assignText(state.arrangement, concatText(state.arrangement, joinedSlots(state)));

    if (!textEquals(state.arrangement, state.word) || !mustDiffer) return;

    for (Single z = 1; z <= length; z = nextCount(z)) {
      assignText(state.slots.element(roundToInt(z)), freeSlot);
    }
    assignText(state.arrangement, freeSlot);
  }
}

}  // namespace pivrak
