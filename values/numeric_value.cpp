#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "errors/run_time_error.h"
#include "values/text_value.h"

namespace pivrak {

namespace {

constexpr std::size_t lookLimit = 255;
constexpr std::size_t maxSignificantDigits = 18;
constexpr int maxExponent = 32767;

bool isLeadingBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Inside the number a carriage return is passed over too, although it does
// not count as a leading blank.
bool isInnerBlank(unsigned char c) { return isLeadingBlank(c) || c == '\r'; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The characters of the number, with the inner blanks already passed over and
// nothing beyond the look limit.
class NumberReader {
 public:
  NumberReader(const TextValue& s, std::size_t begin)
      : s_(s), next_(begin), end_(std::min(s.size(), begin + lookLimit)) {}

  // The next character, or -1 when the number has run out of text.
  int peek() {
    while (next_ < end_ && isInnerBlank(s_.code(next_))) ++next_;
    return next_ < end_ ? s_.code(next_) : -1;
  }
  void take() { ++next_; }
  bool takeIf(char c) {
    if (peek() != static_cast<unsigned char>(c)) return false;
    take();
    return true;
  }

 private:
  const TextValue& s_;
  std::size_t next_;
  std::size_t end_;
};

// The written exponent, 0 when the letter has no digits, clamped at
// +-maxExponent so that no text can overflow it.
int readExponent(NumberReader& in) {
  const bool negative = in.takeIf('-');
  if (!negative) in.takeIf('+');
  int value = 0;
  while (isDigit(in.peek())) {
    value = std::min(value * 10 + (in.peek() - '0'), maxExponent);
    in.take();
  }
  return negative ? -value : value;
}

}  // namespace

double numericValue(const TextValue& s) {
  std::size_t begin = 0;
  while (begin < s.size() && isLeadingBlank(s.code(begin))) ++begin;
  NumberReader in(s, begin);

  const bool negative = in.takeIf('-');
  if (!negative) in.takeIf('+');

  // The mantissa as digits (no leading zeros, at most maxSignificantDigits)
  // times 10^scale.
  std::string digits;
  int scale = 0;
  bool seenPoint = false;
  for (;;) {
    const int c = in.peek();
    if (isDigit(c)) {
      in.take();
      if (digits.empty() && c == '0') {
        if (seenPoint) --scale;
      } else if (digits.size() < maxSignificantDigits) {
        digits.push_back(static_cast<char>(c));
        if (seenPoint) --scale;
      } else if (!seenPoint) {
        // A dropped digit before the point still makes the number longer.
        ++scale;
      }
    } else if (c == '.' && !seenPoint) {
      in.take();
      seenPoint = true;
    } else {
      break;
    }
  }

  int exponent = 0;
  const int letter = in.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    in.take();
    exponent = readExponent(in);
  }

  if (digits.empty()) return 0.0;

  // The number is now exact in canonical form; the library only does the
  // correctly rounded conversion. The 64-bit significand of the wide reading
  // keeps every 18-digit value above the largest double apart from it, so the
  // test sees the written magnitude, not its rounding to a double.
  const std::string canonical = digits + "e" + std::to_string(exponent + scale);
  if (std::strtold(canonical.c_str(), nullptr) > DBL_MAX) {
    runTimeError("Overflow");
  }
  const double magnitude = std::strtod(canonical.c_str(), nullptr);
  return negative ? -magnitude : magnitude;
}

}  // namespace pivrak
