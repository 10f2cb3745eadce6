#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/unit/expect_run_time_error.h"
#include "values/text_value.h"

namespace pivrak {
namespace {

struct ValueCase {
  std::string text;
  double value;
};

void expectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    EXPECT_EQ(numericValue(TextValue(c.text)), c.value) << '"' << c.text << '"';
  }
}

TEST(NumericValue, ReadsSignMantissaAndExponent) {
  expectValues({
      {"07", 7.0},
      {"59", 59.0},
      {"+7", 7.0},
      {"  -3.25", -3.25},
      {".5", 0.5},
      {"1.5E2", 150.0},
      {"1.5e2", 150.0},
      {"1.5D2", 150.0},
      {"2d-1", 0.2},
      {"25E+1", 250.0},
      {"0.000123", 0.000123},
      {"000000000000000000000123", 123.0},  // leading zeros are not digits kept
  });
}

TEST(NumericValue, IgnoresBlanksInsideTheNumber) {
  expectValues({
      {" 1 2", 12.0},
      {"1 2", 12.0},
      {"- 5", -5.0},
      {"\t\n 42", 42.0},
      {"\r5", 5.0},
      {"1 . 5 E - 2", 0.015},
      {"1\r\n2\t3", 123.0},
  });
}

TEST(NumericValue, EndsAtTheFirstCharacterThatCannotContinue) {
  expectValues({
      {"3.7.2", 3.7},
      {"12AB", 12.0},
      {"5E", 5.0},
      {"5E+", 5.0},
      {"5EX", 5.0},
      {"1E5.3", 100000.0},
      {"12-3", 12.0},
      {"07:05", 7.0},
  });
}

TEST(NumericValue, NoDigitOrOnlyZerosGivesPositiveZero) {
  for (const char* text :
       {"", "   ", "-", ".", "ABC", "X1", "-0", "-0.000E5", "--5", "E5", "+-1"}) {
    const double value = numericValue(TextValue(text));
    EXPECT_EQ(value, 0.0) << '"' << text << '"';
    EXPECT_FALSE(std::signbit(value)) << '"' << text << '"';
  }
}

// Only 18 significant digits are used, cut off rather than rounded; the
// examples sit where the dropped digits would change the double.
TEST(NumericValue, DropsDigitsBeyondTheEighteenth) {
  expectValues({
      // The full text lies just above the midpoint 1 + 2^-53.
      {"1.00000000000000011103", 1.0},
      // The full text lies just above the midpoint 2^60 + 128.
      {"1152921504606847105", 1152921504606846976.0},
      // Dropped digits before the point still count for the magnitude.
      {"12345678901234567890123", 123456789012345678e5},
  });
}

TEST(NumericValue, LooksAtNoMoreThan255Characters) {
  const std::string ones = "1" + std::string(300, '0');
  expectValues({
      {std::string(300, ' ') + "7", 7.0},         // skipped blanks are free
      {"\r" + std::string(253, ' ') + "7", 7.0},  // the 7 is the 255th
      {"\r" + std::string(254, ' ') + "7", 0.0},  // the 7 is the 256th
      {ones, 1e254},
  });
}

TEST(NumericValue, OverflowsOnlyAboveTheLargestDouble) {
  // The largest double is 1.797693134862315708145...E308.
  const double largest = std::numeric_limits<double>::max();
  expectValues({
      {"1.7976931348623157E308", largest},
      {"1.79769313486231570E308", largest},
      // The 19th digit is dropped before the comparison.
      {"1.797693134862315709E308", largest},
  });
  // 1.79769313486231571E308 would round to the largest double, but lies above
  // it.
  for (const char* text : {"1E400", "-1E400", "1.8E308", "1.79769313486231571E308",
                           "-1.79769313486231571E308", "1E99999999999"}) {
    EXPECT_TRUE(testkit::raisesRunTimeError([&] { numericValue(text); }, "Overflow")) << text;
  }
}

TEST(NumericValue, TooSmallValuesComeOutAsTheDoubleAllows) {
  const double smallest = std::numeric_limits<double>::denorm_min();
  expectValues({
      {"4.9406564584124654E-324", smallest},
      {"3E-324", smallest},
      {"2E-324", 0.0},
      {"1E-400", 0.0},
      {"-1E-400", 0.0},
      {"1E-99999999999", 0.0},
      {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
  });
}

}  // namespace
}  // namespace pivrak
