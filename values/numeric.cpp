#include "values/numeric.h"

#include <cmath>
#include <limits>

#include "errors/run_time_error.h"

namespace pivrak {

Single storeSingle(Extended x) {
  // From the largest Single plus half its last place on, a value would round
  // to infinity: that is an overflow (and the conversion is checked first,
  // since an out-of-range conversion is not defined).
  constexpr Extended roundsToInfinity = Extended{std::numeric_limits<Single>::max()} + 0x1p103L;
  if (std::isnan(x) || std::fabs(x) >= roundsToInfinity) runTimeError("Overflow");
  return static_cast<Single>(x);
}

Extended floorOf(Extended x) { return std::floor(x); }

std::int16_t roundNonWholeToInt(Extended x) {
  if (std::isnan(x)) runTimeError("Overflow");
  // nearbyint follows the default rounding mode, round to nearest with ties
  // to even, which is the rule for positions and counts.
  const Extended rounded = std::nearbyint(x);
  if (rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    runTimeError("Overflow");
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace pivrak
