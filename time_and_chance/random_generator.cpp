#include "time_and_chance/random_generator.h"

#include "values/bit_pattern.h"

namespace pivrak {

void RandomGenerator::seedRandom(double seed) {
  const auto pattern = bitPattern<std::uint64_t>(seed);
  const auto u = static_cast<std::uint32_t>((pattern >> 32) & 0xFFFF);
  const auto v = static_cast<std::uint32_t>((pattern >> 48) & 0xFFFF);
  state_ = (state_ & 0xFF) | ((u ^ v) << 8);
}

Single RandomGenerator::nextRandom() {
  step();
  return value();
}

Single RandomGenerator::nextRandom(Single selector) {
  const auto pattern = bitPattern<std::uint32_t>(selector);
  if ((pattern >> 16) == 0) return value();
  if ((pattern & 0x80000000u) != 0) {
    state_ = ((pattern & stateMask) + (pattern >> 24)) & stateMask;
  }
  step();
  return value();
}

void RandomGenerator::step() {
  if (activity_ != nullptr) activity_->note();
  // Wrapping 32-bit arithmetic keeps the low 24 bits right, as 2^24 divides
  // 2^32.
  state_ = (state_ * multiplier + increment) & stateMask;
}

Single RandomGenerator::value() const {
  // Exact: the state fits a Single's significand, the scale is a power of two.
  return static_cast<Single>(state_) / 16777216.0f;
}

}  // namespace pivrak
