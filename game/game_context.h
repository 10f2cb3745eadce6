#pragma once
// The run-time services the game's steps go through: one of each per run.

namespace pivrak {

class TextConsole;
class DayClock;
class RandomGenerator;
class WordList;

struct GameContext {
  TextConsole& console;
  DayClock& clock;
  RandomGenerator& random;
  WordList& words;
};

}  // namespace pivrak
