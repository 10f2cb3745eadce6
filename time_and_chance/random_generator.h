#pragma once
// The game's one source of pseudo-random values: a linear congruential
// generator over a 24-bit state, giving multiples of 2^-24 in [0, 1).

#include <cstdint>

#include "time_and_chance/activity.h"
#include "values/numeric.h"

namespace pivrak {

class RandomGenerator {
 public:
  static constexpr std::uint32_t startState = 327680;
  static constexpr std::uint32_t multiplier = 214013;
  static constexpr std::uint32_t increment = 2531011;
  static constexpr std::uint32_t stateMask = 0xFFFFFF;

  // Bits 8 to 23 of the state become the XOR of the seed's two upper 16-bit
  // words; bits 0 to 7 keep their value. Draws nothing.
  void seedRandom(double seed);
  // One step, then the value of the new state.
  Single nextRandom();
  // Chosen by the selector's bit pattern: upper half zero repeats the current
  // value, positive steps, negative resets the state from the pattern first.
  Single nextRandom(Single selector);

  // Each draw is noted there, so that a key poll does not sleep past it.
  void watch(Activity* activity) { activity_ = activity; }

  std::uint32_t state() const { return state_; }
  void setState(std::uint32_t state) { state_ = state & stateMask; }

 private:
  void step();
  Single value() const;

  std::uint32_t state_ = startState;
  Activity* activity_ = nullptr;
};

}  // namespace pivrak
