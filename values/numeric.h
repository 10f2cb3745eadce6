#pragma once
// The numeric model of the game: every variable is a Single, every
// intermediate result is Extended (x86-64 long double: a 64-bit significand).

#include <cstdint>
#include <limits>

namespace pivrak {

using Single = float;
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits >= 64,
              "Extended intermediate precision needs a long double with a 64-bit significand "
              "(MSVC's long double is a double)");

// Rounds an intermediate result to the Single it is stored as. A value beyond
// the Single range, an infinity or a NaN stops the program with "Overflow".
Single storeSingle(Extended x);

// The greatest whole number not above x, at x's own precision.
Extended floorOf(Extended x);

// One more, stored: the step of every counter and count of the game.
inline Single nextCount(Single counter) { return storeSingle(Extended{counter} + 1); }

// Nearest 16-bit integer, halves to even; "Overflow" outside -32768..32767.
std::int16_t roundNonWholeToInt(Extended x);

// The game passes whole numbers only; they need no rounding at all.
inline std::int16_t roundToInt(Extended x) {
  if (x >= -32768 && x <= 32767) {
    const auto whole = static_cast<std::int16_t>(static_cast<double>(x));
    if (whole == x) return whole;
  }
  return roundNonWholeToInt(x);
}

}  // namespace pivrak
