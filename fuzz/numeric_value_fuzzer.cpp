// numericValue on arbitrary texts of up to the longest text length: a finite
// number or the "Overflow" stop, nothing else. Neither a character that
// cannot continue a number, put after the text, nor anything beyond the 255
// characters that follow the leading blanks may change the result.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"
#include "fuzz/fuzz_check.h"
#include "values/text_value.h"

namespace {

using pivrak::RunTimeError;
using pivrak::TextValue;

// How many characters from the first one that is not a leading blank on.
constexpr std::size_t lookLimit = 255;

// The value, or nothing for the "Overflow" stop; any other stop is a fault.
std::optional<double> valueOf(const TextValue& text) {
  try {
    const double value = pivrak::numericValue(text);
    PIVRAK_FUZZ_CHECK(std::isfinite(value));
    return value;
  } catch (const RunTimeError& error) {
    PIVRAK_FUZZ_CHECK(error.message == "Overflow");
    return std::nullopt;
  }
}

bool sameResult(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Bitwise, so that 0 and -0 count apart.
  return !a || (std::signbit(*a) == std::signbit(*b) && *a == *b);
}

}  // namespace

PIVRAK_FUZZ_LONGEST_INPUT(TextValue::maxLength);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > TextValue::maxLength) return -1;
  const std::string_view chars(reinterpret_cast<const char*>(data), size);
  const std::optional<double> value = valueOf(TextValue(chars));
  if (size < TextValue::maxLength) {
    const std::optional<double> extended = valueOf(TextValue(std::string(chars) + "X"));
    PIVRAK_FUZZ_CHECK(sameResult(value, extended));
  }
  const std::size_t begin = chars.find_first_not_of(" \t\n");
  if (begin != std::string_view::npos && size - begin > lookLimit) {
    const std::optional<double> cut = valueOf(TextValue(chars.substr(0, begin + lookLimit)));
    PIVRAK_FUZZ_CHECK(sameResult(value, cut));
  }
  return 0;
}
