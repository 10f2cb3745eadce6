#pragma once
// A whole run over the console model: scripted keys, fixed clock readings,
// zero-length pauses, the real generator and word list.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "console/day_clock.h"
#include "console/program_end.h"
#include "console/random_generator.h"
#include "game/game_context.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "tests/unit/console_fixture.h"

namespace pivrak::testkit {

struct GameFixture : ConsoleFixture {
  explicit GameFixture(bool toStream = false) : ConsoleFixture(toStream) {}

  // Readings handed out in turn; the last one repeats.
  std::deque<ClockReading> readings{{10, 20, 30, 0}};
  int clockReads = 0;
  DayClock clock{[this] {
    ++clockReads;
    const ClockReading reading = readings.front();
    if (readings.size() > 1) readings.pop_front();
    return reading;
  }};
  RandomGenerator random;
  WordList words;
  GameState state;
  GameContext context{console, clock, random, words};

  // Runs the whole game; true when it ended (as every run does).
  bool runToEnd() {
    try {
      runGame(context, state);
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }

  // Phase 3 and a board of the given word and arrangement, as the word draw
  // and the scramble would leave them.
  void setBoard(const std::string& word, const std::string& arrangement) {
    console.clearScreen();
    state.moveKey = charOf(32);
    state.cursorMark = "--";
    state.cursorPos = 1;
    state.word = word;
    state.wordLength = static_cast<Single>(word.size());
    const auto top = static_cast<std::int16_t>(word.size() + 1);
    createTextArray(state.letters, top);
    createTextArray(state.slots, top);
    for (std::size_t i = 0; i < word.size(); ++i) {
      const auto index = static_cast<std::int16_t>(i + 1);
      state.letters.element(index) = std::string(1, word[i]);
      state.slots.element(index) = std::string(1, arrangement[i]);
    }
    state.arrangement = arrangement;
  }

  // Runs a phase until it returns or the run ends; true when it ended.
  template <typename Phase>
  bool ends(Phase phase) {
    try {
      phase(context, state);
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }
};

// Keys that turn the arrangement into the word from the cursor's first
// place: the cursor only steps right (wrapping from L-1 to 1), S exchanges
// the pair under it.
inline std::vector<TextValue> solvingKeys(const std::string& word, std::string shown) {
  std::vector<TextValue> keys;
  const int length = static_cast<int>(word.size());
  int cursor = 1;
  const auto stepTo = [&](int target) {
    while (cursor != target) {
      keys.emplace_back(" ");
      cursor = cursor + 1 > length - 1 ? 1 : cursor + 1;
    }
  };
  for (int place = 0; place < length - 1; ++place) {
    int from = static_cast<int>(
        shown.find(word[static_cast<std::size_t>(place)], static_cast<std::size_t>(place)));
    while (from > place) {
      stepTo(from);  // the pair (from, from + 1) in 1-based terms
      keys.emplace_back("S");
      std::swap(shown[static_cast<std::size_t>(from - 1)], shown[static_cast<std::size_t>(from)]);
      --from;
      if (shown == word) return keys;
    }
  }
  return keys;
}

}  // namespace pivrak::testkit
