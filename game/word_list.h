#pragma once
// The game's vocabulary: lines of comma-separated items, read in order
// through one sequential cursor.

#include <cstddef>
#include <string>
#include <vector>

#include "game/game_context.h"
#include "game/game_state.h"
#include "values/text_value.h"

namespace pivrak {

class WordList {
 public:
  // The six built-in lines.
  WordList();
  // Other lines, read by the same item rule.
  explicit WordList(std::vector<std::string> lines);

  // Cursor to the first item of the first line.
  void rewindWords();
  // The next item. Past the end: "Out of DATA"; a quoted item followed by
  // anything but a comma or the end of its line: "Syntax error".
  TextValue readWord();

 private:
  std::vector<std::string> lines_;
  // The next item: its line (lines_.size() once past the end) and the
  // 0-based character position within that line.
  std::size_t line_ = 0;
  std::size_t position_ = 0;
};

// Phase 1: cursor on the first word, generator seeded from the clock.
void seedAtStart(GameContext& context, GameState& state);
// Phase 4: draws a word number from 1 to 39 and reads forward to that word.
void drawWord(GameContext& context, GameState& state);

}  // namespace pivrak
