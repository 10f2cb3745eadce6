#include "console/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace pivrak {
namespace {

TEST(CodePage437, UpperHalfRoundTrips) {
  for (int code = 128; code <= 255; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437OfUnicode(unicodeOfCp437(byte)), byte) << code;
  }
}

TEST(CodePage437, AsciiIsItself) {
  for (int code = 32; code <= 126; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(unicodeOfCp437(byte), static_cast<char32_t>(code));
    EXPECT_EQ(cp437OfUnicode(static_cast<char32_t>(code)), byte);
  }
}

TEST(CodePage437, EveryCodeShowsADifferentCharacter) {
  std::set<char32_t> shown;
  for (int code = 0; code <= 255; ++code) {
    shown.insert(unicodeOfCp437(static_cast<std::uint8_t>(code)));
  }
  EXPECT_EQ(shown.size(), 256u);
}

TEST(CodePage437, KnownGlyphs) {
  EXPECT_EQ(unicodeOfCp437(0), U'\u0000');
  EXPECT_EQ(unicodeOfCp437(1), U'\u263A');
  EXPECT_EQ(unicodeOfCp437(31), U'\u25BC');
  EXPECT_EQ(unicodeOfCp437(127), U'\u2302');
  EXPECT_EQ(unicodeOfCp437(128), U'\u00C7');
  EXPECT_EQ(unicodeOfCp437(130), U'\u00E9');
  EXPECT_EQ(unicodeOfCp437(156), U'\u00A3');
  EXPECT_EQ(unicodeOfCp437(179), U'\u2502');
  EXPECT_EQ(unicodeOfCp437(201), U'\u2554');
  EXPECT_EQ(unicodeOfCp437(219), U'\u2588');
  EXPECT_EQ(unicodeOfCp437(225), U'\u00DF');
  EXPECT_EQ(unicodeOfCp437(255), U'\u00A0');
}

TEST(CodePage437, CharactersWithoutACodeInTheUpperHalf) {
  // The graphic symbols of the control codes are not given as keys.
  EXPECT_EQ(cp437OfUnicode(U'\u263A'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\u2302'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\u0000'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\u001B'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\u007F'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\u0085'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\u20AC'), std::nullopt);
  EXPECT_EQ(cp437OfUnicode(U'\U0001F600'), std::nullopt);
  // Look-alikes of the same glyph.
  EXPECT_EQ(cp437OfUnicode(U'\u03B2'), 225);
  EXPECT_EQ(cp437OfUnicode(U'\u03BC'), 230);
  EXPECT_EQ(cp437OfUnicode(U'\u2126'), 234);
}

}  // namespace
}  // namespace pivrak
