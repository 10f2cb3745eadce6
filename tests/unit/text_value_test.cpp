#include "values/text_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/unit/expect_run_time_error.h"

namespace pivrak {
namespace {

using testkit::raisesRunTimeError;

TextValue codes(std::initializer_list<unsigned char> list) {
  return TextValue(std::string(list.begin(), list.end()));
}

TEST(TextValue, SubstringsClipToTheText) {
  const struct {
    const char* what = "";
    TextValue result;
    const char* expected = "";
  } cases[] = {
      {"leftText(AB, 5)", leftText("AB", 5), "AB"},
      {"leftText(ABC, 2)", leftText("ABC", 2), "AB"},
      {"leftText(ABC, 0)", leftText("ABC", 0), ""},
      {"leftText(\"\", 0)", leftText("", 0), ""},
      {"rightText(AB, 5)", rightText("AB", 5), "AB"},
      {"rightText(ABC, 2)", rightText("ABC", 2), "BC"},
      {"rightText(ABC, 0)", rightText("ABC", 0), ""},
      {"rightText(\"\", 3)", rightText("", 3), ""},
      {"midText(ABC, 2, 5)", midText("ABC", 2, 5), "BC"},
      {"midText(ABC, 2, 1)", midText("ABC", 2, 1), "B"},
      {"midText(ABC, 1, 0)", midText("ABC", 1, 0), ""},
      {"midText(\"\", 1, 0)", midText("", 1, 0), ""},
      {"midText(ABC, 4, 1)", midText("ABC", 4, 1), ""},
      {"midText(ABC, 32767, 32767)", midText("ABC", 32767, 32767), ""},
      {"midText(ABC, 1, 32767)", midText("ABC", 1, 32767), "ABC"},
      {"midText(ABC, 3, 32767)", midText("ABC", 3, 32767), "C"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.view(), c.expected) << c.what;
}

TEST(TextValue, MidTextWalksTheCharactersOneByOne) {
  const TextValue word = "SUCCESS";
  std::string walked;
  for (std::int16_t p = 1; p <= textLength(word); ++p) {
    const TextValue one = midText(word, p, 1);
    ASSERT_EQ(textLength(one), 1);
    walked += one.view();
  }
  EXPECT_EQ(walked, "SUCCESS");
}

TEST(TextValue, TimeTextFieldsComeOutAsNumbers) {
  const TextValue time = "07:05:09";
  EXPECT_EQ(leftText(time, 2), TextValue("07"));
  EXPECT_EQ(midText(time, 4, 2), TextValue("05"));
  EXPECT_EQ(rightText(time, 2), TextValue("09"));
  EXPECT_EQ(numericValue(leftText(time, 2)), 7.0);
  EXPECT_EQ(numericValue(midText(time, 4, 2)), 5.0);
  EXPECT_EQ(numericValue(rightText(time, 2)), 9.0);
}

TEST(TextValue, IllegalArgumentsStop) {
  const TextValue s = "ABC";
  const struct {
    const char* what;
    std::function<void()> step;
  } cases[] = {
      {"leftText(s, -1)", [&] { leftText(s, -1); }},
      {"rightText(s, -1)", [&] { rightText(s, -1); }},
      {"midText(s, 0, 1)", [&] { midText(s, 0, 1); }},
      {"midText(\"\", 0, 1)", [] { midText("", 0, 1); }},
      {"midText(s, 1, -1)", [&] { midText(s, 1, -1); }},
      {"midText(s, 9, -1)", [&] { midText(s, 9, -1); }},
      {"repeatChar(-1, 32)", [] { repeatChar(-1, 32); }},
      {"charOf(256)", [] { charOf(256); }},
      {"charOf(-1)", [] { charOf(-1); }},
      {"concatText over 32767", [] { concatText(repeatChar(32767, 65), "B"); }},
      {"concatText of two halves over 32767",
       [] { concatText(repeatChar(16384, 65), repeatChar(16384, 66)); }},
      {"concatText of a short text and a long one over 32767",
       [] { concatText("B", repeatChar(32767, 65)); }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(raisesRunTimeError(c.step, "Illegal function call")) << c.what;
  }
}

TEST(TextValue, TextLongerThanTheLimitIsOutOfStringSpace) {
  const std::string longest(TextValue::maxLength, 'x');
  EXPECT_EQ(textLength(TextValue(longest)), 32767);
  EXPECT_TRUE(raisesRunTimeError([&] { (void)TextValue(longest + "x"); }, "Out of string space"));
}

TEST(TextValue, ConcatJoinsAndKeepsTheEmptyTextNeutral) {
  EXPECT_EQ(concatText("AB", "CD"), TextValue("ABCD"));
  EXPECT_EQ(concatText("A", "BCD"), TextValue("ABCD"));
  EXPECT_EQ(concatText("ABC", "D"), TextValue("ABCD"));
  EXPECT_EQ(concatText("", "AB"), TextValue("AB"));
  EXPECT_EQ(concatText("AB", ""), TextValue("AB"));
  EXPECT_EQ(concatText("", ""), TextValue(""));
  EXPECT_EQ(textLength(concatText(repeatChar(32766, 65), "B")), 32767);
  EXPECT_EQ(textLength(concatText("B", repeatChar(32766, 65))), 32767);
}

TEST(TextValue, RepeatCharUsesTheLowEightBits) {
  EXPECT_EQ(repeatChar(0, 45), TextValue(""));
  EXPECT_EQ(repeatChar(70, 32), TextValue(std::string(70, ' ')));
  EXPECT_EQ(repeatChar(3, 45), TextValue("---"));
  EXPECT_EQ(repeatChar(2, 0x141), TextValue("AA"));
  EXPECT_EQ(repeatChar(1, -1), codes({255}));
}

TEST(TextValue, CharOfGivesOneCharacterOfAnyCode) {
  EXPECT_EQ(charOf(32), TextValue(" "));
  EXPECT_EQ(charOf(0), codes({0}));
  EXPECT_EQ(textLength(charOf(0)), 1);
  EXPECT_EQ(charOf(255).code(0), 255);
}

TEST(TextValue, EqualityNeedsLengthAndEveryCode) {
  const TextValue cursorUp = codes({0, 72});
  EXPECT_TRUE(textEquals("", ""));
  EXPECT_TRUE(textEquals("Q", "Q"));
  EXPECT_FALSE(textEquals("Q", "q"));
  EXPECT_FALSE(textEquals(cursorUp, charOf(0)));
  EXPECT_FALSE(textEquals(codes({'A', 0}), "A"));
  EXPECT_TRUE(textEquals(cursorUp, codes({0, 72})));
}

TEST(TextValue, AssignmentStoresACopy) {
  TextValue source = "WORD";
  TextValue variable;
  EXPECT_TRUE(variable.empty());
  assignText(variable, source);
  assignText(source, "OTHER");
  EXPECT_EQ(variable, TextValue("WORD"));
  assignText(variable, variable);
  EXPECT_EQ(variable, TextValue("WORD"));
}

TEST(TextArray, CreateGivesEmptyElementsZeroToU) {
  TextArray array;
  EXPECT_FALSE(array.exists());
  createTextArray(array, 4);
  EXPECT_TRUE(array.exists());
  EXPECT_EQ(array.upperBound(), 4);
  for (std::int16_t i = 0; i <= 4; ++i) {
    EXPECT_EQ(array.element(i), TextValue(""));
  }

  TextArray single;
  createTextArray(single, 0);
  EXPECT_EQ(single.element(0), TextValue(""));
}

TEST(TextArray, SubscriptOutOfRangeStopsThroughEitherAccess) {
  TextArray created;
  createTextArray(created, 4);
  TextArray neverCreated;
  const struct {
    const char* what;
    TextArray& array;
    std::int16_t index;
  } cases[] = {
      {"element(5) of 0 to 4", created, 5},
      {"element(-1) of 0 to 4", created, -1},
      {"element(0) of an array never created", neverCreated, 0},
  };
  for (const auto& c : cases) {
    const TextArray& readOnly = c.array;
    EXPECT_TRUE(
        raisesRunTimeError([&] { (void)readOnly.element(c.index); }, "Subscript out of range"))
        << "const " << c.what;
    EXPECT_TRUE(
        raisesRunTimeError([&] { (void)c.array.element(c.index); }, "Subscript out of range"))
        << c.what;
  }
}

TEST(TextArray, SwapExchangesElements) {
  TextArray slots;
  createTextArray(slots, 3);
  assignText(slots.element(0), "A");
  assignText(slots.element(1), "BC");
  swapTexts(slots.element(0), slots.element(1));
  EXPECT_EQ(slots.element(0), TextValue("BC"));
  EXPECT_EQ(slots.element(1), TextValue("A"));
  swapTexts(slots.element(2), slots.element(3));
  EXPECT_EQ(slots.element(2), TextValue(""));
  EXPECT_EQ(slots.element(3), TextValue(""));
}

TEST(TextArray, CreateFailures) {
  TextArray array;
  EXPECT_TRUE(raisesRunTimeError([&] { createTextArray(array, -1); }, "Subscript out of range"));
  EXPECT_FALSE(array.exists());
  createTextArray(array, 2);
  assignText(array.element(1), "KEPT");
  EXPECT_TRUE(raisesRunTimeError([&] { createTextArray(array, 2); }, "Duplicate definition"));
  EXPECT_EQ(array.upperBound(), 2);
  EXPECT_EQ(array.element(1), TextValue("KEPT"));
}

}  // namespace
}  // namespace pivrak
