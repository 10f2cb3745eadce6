#include "values/number_format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "values/bit_pattern.h"

namespace pivrak {
namespace {

struct FormatCase {
  Single x;
  const char* text;
};

Single fromBits(std::uint32_t bits) { return bitPattern<Single>(bits); }

void expectTexts(const FormatCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(numberItemText(cases[i].x), cases[i].text)
        << "x = " << static_cast<double>(cases[i].x);
  }
}

TEST(NumberFormat, WritesTheDocumentedTable) {
  const FormatCase cases[] = {
      {12.0f, " 12 "},
      {1000.0f, " 1000 "},
      {86400.0f, " 86400 "},
      {1234567.0f, " 1234567 "},
      {1.16f, " 1.16 "},
      {123.456f, " 123.456 "},
      {0.5f, " .5 "},
      {0.05f, " .05 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {0.0000001f, " .0000001 "},
      {0.00000015f, " 1.5E-07 "},
      {0.00000001f, " 1E-08 "},
      {-3.0f, "-3 "},
      {-86390.0f, "-86390 "},
      {0.0f, " 0 "},
      {10000000.0f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {100000000.0f, " 1E+08 "},
  };
  expectTexts(cases, std::size(cases));
}

TEST(NumberFormat, ChoosesFixedOrExponentFormAtTheLimits) {
  const FormatCase cases[] = {
      {9999999.0f, " 9999999 "},        // e + n = 7: still fixed
      {0.1234567f, " .1234567 "},       // e = -7: still fixed
      {0.01234567f, " 1.234567E-02 "},  // e = -8, though the value is not small
      {0.000000123f, " 1.23E-07 "},    {-0.25f, "-.25 "},
  };
  expectTexts(cases, std::size(cases));
}

TEST(NumberFormat, NegativeZeroGetsABlank) { EXPECT_EQ(numberItemText(-0.0f), " 0 "); }

// Exact stored values whose eighth significant digit is a 5 followed by
// nothing: they go up, where rounding ties to even would keep the even digit.
TEST(NumberFormat, ExactHalfwayRoundsUpInMagnitude) {
  const FormatCase cases[] = {
      {16777205.0f, " 1.677721E+07 "},    {12345665.0f, " 1.234567E+07 "},
      {16777215.0f, " 1.677722E+07 "},    {1234566.5f, " 1234567 "},
      {1234.5625f, " 1234.563 "},         {-1234.5625f, "-1234.563 "},
      {0.11328125f, " .1132813 "},         // 29 / 256
      {0.00048828125f, " 4.882813E-04 "},  // 2^-11
  };
  expectTexts(cases, std::size(cases));
}

// Floats that are exactly an 8-digit decimal, a tie among them, and their
// neighbours: the digits past the eighth are zeros, or nearly, and the
// eighth must come from the exact value, not from a rounded expansion.
TEST(NumberFormat, ExactShortDecimalsAndTheirNeighbours) {
  const FormatCase cases[] = {
      {12345.625f, " 12345.63 "},                // 98765 / 8: a tie
      {-12345.625f, "-12345.63 "},               //
      {fromBits(0x4640e67f), " 12345.62 "},      // the float below it
      {fromBits(0x4640e681), " 12345.63 "},      // and above
      {0.10546875f, " .1054688 "},               // 27 / 256
      {fromBits(0x449a51ff), " 1234.562 "},      // below the tie 1234.5625
      {16777204.0f, " 1.67772E+07 "},            // below the tie 16777205
      {fromBits(0x39ffffff), " 4.882812E-04 "},  // below the tie 2^-11
      {fromBits(0x3a000001), " 4.882813E-04 "},  // above it
      {16777216.0f, " 1.677722E+07 "},           // 2^24: eight digits, exact
      {10000000000.0f, " 1E+10 "},               // 2^10 x 9765625
      {0.75f, " .75 "},
      {86400.0f, " 86400 "},
  };
  expectTexts(cases, std::size(cases));
}

TEST(NumberFormat, RoundingCanReachTheNextPowerOfTen) {
  const FormatCase cases[] = {
      {fromBits(0x3c23d70a), " .01 "},      // .0099999998
      {fromBits(0x358637bd), " .000001 "},  // 9.99999997E-07
      {99999997952.0f, " 1E+11 "},
  };
  expectTexts(cases, std::size(cases));
}

TEST(NumberFormat, CoversTheWholeFloatRange) {
  using Limits = std::numeric_limits<Single>;
  const FormatCase cases[] = {
      {Limits::max(), " 3.402823E+38 "},
      {-Limits::max(), "-3.402823E+38 "},
      {Limits::min(), " 1.175494E-38 "},
      {Limits::denorm_min(), " 1.401298E-45 "},
      {-Limits::denorm_min(), "-1.401298E-45 "},
      {fromBits(0x007fffff), " 1.175494E-38 "},  // largest subnormal
      {fromBits(0x00000007), " 9.809089E-45 "},
  };
  expectTexts(cases, std::size(cases));
}

}  // namespace
}  // namespace pivrak
