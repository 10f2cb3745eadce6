#include "values/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "values/bit_pattern.h"

namespace pivrak {

namespace {

constexpr int shownDigits = 7;
// The digits that rounding to shownDigits needs: the eighth alone decides,
// since 5 or more there is at least halfway.
constexpr int neededDigits = shownDigits + 1;

// The first neededDigits significant digits of a positive value's exact
// decimal expansion, truncated, as an integer of that many digits, with the
// power of ten of the first digit.
struct LeadingDigits {
  std::uint32_t digits = 0;
  int pointExponent = 0;
};

// text: "d.ddd...e+XX", as printf's %e writes it.
LeadingDigits leadingDigitsOf(const char* text) {
  LeadingDigits result;
  result.digits = static_cast<std::uint32_t>(text[0] - '0');
  for (int i = 2; i <= neededDigits; ++i) {
    result.digits = result.digits * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  result.pointExponent = std::atoi(std::strchr(text, 'e') + 1);
  return result;
}

int trailingZeroBits(std::uint64_t value) {
  int count = 0;
  while ((value & 1) == 0) {
    value >>= 1;
    ++count;
  }
  return count;
}

// Whether the positive finite x is exactly digits x 10^tenExponent. Both
// sides are odd x 2^k (times 5^|tenExponent| on one of them); they are equal
// when their odd parts and their powers of two are.
bool isExactly(Single x, std::uint32_t digits, int tenExponent) {
  const auto bits = bitPattern<std::uint32_t>(x);
  const int biased = static_cast<int>(bits >> 23);
  std::uint64_t mantissa = bits & 0x7fffffU;
  int twoExponent = -149;  // subnormals
  if (biased != 0) {
    mantissa |= 0x800000U;
    twoExponent = biased - 150;
  }
  const int mantissaZeros = trailingZeroBits(mantissa);
  const int digitZeros = trailingZeroBits(digits);
  std::uint64_t mantissaOdd = mantissa >> mantissaZeros;
  std::uint64_t digitsOdd = digits >> digitZeros;
  if (twoExponent + mantissaZeros != tenExponent + digitZeros) return false;
  // Both odd parts are below 2^27, so an odd part times 5^12 or more could
  // never equal the other.
  const int fives = std::abs(tenExponent);
  if (fives > 11) return false;
  std::uint64_t power = 1;
  for (int i = 0; i < fives; ++i) power *= 5;
  if (tenExponent >= 0) {
    digitsOdd *= power;
  } else {
    mantissaOdd *= power;
  }
  return mantissaOdd == digitsOdd;
}

// 10^0 to 10^52, each rounded to Extended by the compiler.
constexpr Extended tenToThe[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,
                                 1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L,
                                 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L,
                                 1e27L, 1e28L, 1e29L, 1e30L, 1e31L, 1e32L, 1e33L, 1e34L, 1e35L,
                                 1e36L, 1e37L, 1e38L, 1e39L, 1e40L, 1e41L, 1e42L, 1e43L, 1e44L,
                                 1e45L, 1e46L, 1e47L, 1e48L, 1e49L, 1e50L, 1e51L, 1e52L};
constexpr int largestPower = 52;

// The quickest way, in Extended arithmetic: |x| scaled by a power of ten
// into [10^7, 10^8). The power and the product are each rounded once to a
// significand of 64 bits (or more), so the scaled value is off by less than
// 10^8 x 2^-62.9 < 1.2e-11. When it lies farther than 2^-30 from a whole
// number, its whole part is the exact value's. Otherwise (a value that is,
// or nearly is, an 8-digit decimal) this gives up.
bool scaledLeadingDigits(Single x, LeadingDigits& result) {
  static_assert(std::numeric_limits<Extended>::digits >= 64);
  const Extended magnitude = std::fabs(static_cast<Extended>(x));
  constexpr Extended margin = 1.0L / (1U << 30);
  // floor(log10 |x|) from the binary exponent, give or take a little.
  int exponent = (std::ilogb(x) * 1233) >> 12;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int shift = neededDigits - 1 - exponent;
    if (shift < -largestPower || shift > largestPower) return false;
    const auto power = tenToThe[static_cast<std::size_t>(shift < 0 ? -shift : shift)];
    const Extended scaled = shift >= 0 ? magnitude * power : magnitude / power;
    if (scaled < 1e7L) {
      --exponent;
    } else if (scaled >= 1e8L) {
      ++exponent;
    } else {
      const auto whole = static_cast<std::uint32_t>(scaled);
      const Extended fraction = scaled - static_cast<Extended>(whole);
      if (fraction < margin || fraction > 1 - margin) return false;
      result = {whole, exponent};
      return true;
    }
  }
  return false;
}

// When the scaled way gives up: printing the exact expansion is slow (a
// float has up to 112 significant digits), so the digits come from 18
// correctly rounded ones when those tell the exact ones. Rounding to 18 digits moves the value by
// at most half a unit of the 18th digit; it changes one of the first eight
// only by a carry that leaves digits 9 to 18 all zero. When they are not all
// zero, the first eight are the exact ones. When they are, the value is
// either that 8-digit decimal exactly (checked in integers) or lies within a
// hair of it, and only then is the exact expansion printed.
LeadingDigits leadingDigits(Single x) {
  LeadingDigits scaled;
  if (scaledLeadingDigits(x, scaled)) return scaled;
  const double magnitude = std::fabs(static_cast<double>(x));
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.17e", magnitude);
  const LeadingDigits fromRounded = leadingDigitsOf(rounded);
  // rounded: digit 1, the point, then digits 2 to 18.
  const char* const tail = rounded + neededDigits + 1;
  const char* const tailEnd = rounded + 19;
  for (const char* c = tail; c != tailEnd; ++c) {
    if (*c != '0') return fromRounded;
  }
  if (isExactly(std::fabs(x), fromRounded.digits, fromRounded.pointExponent - (neededDigits - 1))) {
    return fromRounded;
  }
  // Every float, subnormals included, has an exact decimal expansion of at
  // most 112 significant digits, so this text is exact and not yet rounded.
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.120e", magnitude);
  return leadingDigitsOf(exact);
}

// The magnitude of a finite non-zero x as D x 10^e: D to shownDigits digits,
// halfway rounded up, without trailing zeros.
struct Digits {
  std::uint32_t d = 0;
  int n = 0;  // digits in d
  int e = 0;
};

Digits roundedDigits(Single x) {
  const LeadingDigits leading = leadingDigits(x);
  // printf would round ties to even; halfway cases here go up in magnitude.
  std::uint32_t d = leading.digits / 10 + (leading.digits % 10 >= 5 ? 1 : 0);
  int e = leading.pointExponent - (shownDigits - 1);
  if (d == 10000000) {
    // The carry ran through all nines: the next power of ten.
    d = 1000000;
    ++e;
  }
  while (d % 10 == 0) {
    d /= 10;
    ++e;
  }
  int n = 1;
  for (std::uint32_t rest = d / 10; rest != 0; rest /= 10) ++n;
  return {d, n, e};
}

// Appends the n digits of d.
void appendDigits(std::string& text, std::uint32_t d, int n) {
  const std::size_t start = text.size();
  text.append(static_cast<std::size_t>(n), '0');
  for (std::size_t i = start + static_cast<std::size_t>(n); i > start; --i) {
    text[i - 1] = static_cast<char>('0' + d % 10);
    d /= 10;
  }
}

void appendMagnitude(std::string& text, Single x) {
  if (std::isnan(x)) {
    text += "NAN";
    return;
  }
  if (std::isinf(x)) {
    text += "INF";
    return;
  }
  if (x == 0) {
    text += '0';
    return;
  }

  const auto [d, n, e] = roundedDigits(x);
  const std::size_t start = text.size();
  if (e >= -shownDigits && e <= shownDigits && e + n <= shownDigits) {
    if (e >= 0) {
      appendDigits(text, d, n);
      text.append(static_cast<std::size_t>(e), '0');
    } else if (e + n > 0) {
      appendDigits(text, d, n);
      text.insert(start + static_cast<std::size_t>(e + n), 1, '.');
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-(e + n)), '0');
      appendDigits(text, d, n);
    }
    return;
  }

  appendDigits(text, d, n);
  if (n > 1) text.insert(start + 1, 1, '.');
  const int exponent = e + n - 1;
  text += exponent < 0 ? "E-" : "E+";
  const int power = std::abs(exponent);
  appendDigits(text, static_cast<std::uint32_t>(power), power >= 100 ? 3 : 2);
}

}  // namespace

std::string numberItemText(Single x) {
  std::string text;  // at most 14 characters: no allocation
  // A negative zero compares equal to zero and so gets the blank.
  text += x < 0 ? '-' : ' ';
  appendMagnitude(text, x);
  text += ' ';
  return text;
}

}  // namespace pivrak
