#include "console/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pivrak {

namespace {

constexpr int shownDigits = 7;

// The magnitude of a finite non-zero x as D x 10^e, D without trailing zeros.
struct Digits {
  std::string d;
  int e = 0;
};

Digits roundedDigits(Single x) {
  // Every float, subnormals included, has an exact decimal expansion of at
  // most 112 significant digits, so this text is exact and not yet rounded.
  // printf would round ties to even; halfway cases here go up in magnitude.
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.120e", std::fabs(static_cast<double>(x)));

  // exact: "d.ddd...e+XX".
  std::string d(1, exact[0]);
  d.append(exact + 2, shownDigits - 1);
  int pointExponent = std::atoi(std::strchr(exact, 'e') + 1);
  // The eighth digit alone decides: 5 or more is at least halfway.
  if (exact[2 + shownDigits - 1] >= '5') {
    int i = shownDigits - 1;
    while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') {
      d[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      // The carry ran through all nines: the next power of ten.
      d.insert(d.begin(), '1');
      d.pop_back();
      ++pointExponent;
    } else {
      ++d[static_cast<std::size_t>(i)];
    }
  }

  Digits result{d, pointExponent - (shownDigits - 1)};
  while (result.d.back() == '0') {
    result.d.pop_back();
    ++result.e;
  }
  return result;
}

std::string magnitudeText(Single x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return "INF";
  if (x == 0) return "0";

  const auto [d, e] = roundedDigits(x);
  const int n = static_cast<int>(d.size());
  if (e >= -shownDigits && e <= shownDigits && e + n <= shownDigits) {
    if (e >= 0) return d + std::string(static_cast<std::size_t>(e), '0');
    if (e + n > 0) {
      const int digitsBeforePoint = e + n;
      std::string text = d;
      text.insert(static_cast<std::size_t>(digitsBeforePoint), 1, '.');
      return text;
    }
    std::string text = ".";
    text.append(static_cast<std::size_t>(-(e + n)), '0').append(d);
    return text;
  }

  std::string text(1, d[0]);
  if (n > 1) text.append(1, '.').append(d, 1);
  const int exponent = e + n - 1;
  std::string power = std::to_string(std::abs(exponent));
  if (power.size() < 2) power.insert(0, 1, '0');
  return text + (exponent < 0 ? "E-" : "E+") + power;
}

}  // namespace

std::string numberItemText(Single x) {
  // A negative zero compares equal to zero and so gets the blank.
  const char sign = x < 0 ? '-' : ' ';
  return sign + magnitudeText(x) + ' ';
}

}  // namespace pivrak
