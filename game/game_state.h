#pragma once
// The record of one run, handed by reference to every phase.

#include "values/numeric.h"
#include "values/text_value.h"

namespace pivrak {

struct GameState {
  TextValue moveKey;     // the key that steps the cursor: the space bar
  TextValue cursorMark;  // "--"
  Single cursorPos = 0;  // left letter of the pair under the cursor, 1-based
  Single drawnNumber = 0;
  TextValue word;
  TextArray letters;  // the word's letters, elements 1 to wordLength
  Single wordLength = 0;
  TextArray slots;  // the letters as shown, elements 1 to wordLength
  TextValue arrangement;
  TextValue startTime;
  TextValue lastKey;
  Single moveCount = 0;
};

}  // namespace pivrak
