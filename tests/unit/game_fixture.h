#pragma once
// A whole run over the console model: scripted keys, fixed clock readings,
// zero-length pauses, the real generator and word list.

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "errors/program_end.h"
#include "game/game_context.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "time_and_chance/day_clock.h"
#include "time_and_chance/random_generator.h"
// Generated into the build folder from the game model.
#include "game_model_cases.h"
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

// The keys that the game model plans to solve this board with from the
// cursor's first place. The boards are the cases that game_model_cases.py
// writes; a board that is not among them fails the test that asks.
inline std::vector<TextValue> modelSolvingKeys(std::string_view word,
                                               std::string_view arrangement) {
  for (const game_model::SolvingPlan& plan : game_model::solvingPlans) {
    if (plan.word != word || plan.arrangement != arrangement) continue;
    std::vector<TextValue> keys;
    for (const char key : plan.keys) keys.emplace_back(std::string(1, key));
    return keys;
  }
  throw std::invalid_argument("no model plan for " + std::string(word) + " / " +
                              std::string(arrangement) + ": add it to game_model_cases.py");
}

}  // namespace pivrak::testkit
