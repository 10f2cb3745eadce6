// The run-time error stop: its message and the address it reports.

#include "errors/run_time_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string_view>

#include "tests/unit/expect_run_time_error.h"
#include "values/text_value.h"

namespace pivrak {
namespace {

using testkit::runTimeErrorOf;

// The tag of a source file, written out apart from the code under test:
// 32-bit FNV-1a over the base name, its two halves xored together.
constexpr std::uint16_t tagOf(std::string_view baseName) {
  std::uint32_t hash = 0x811C9DC5;
  for (const char c : baseName) hash = (hash ^ static_cast<unsigned char>(c)) * 0x01000193;
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}
static_assert(tagOf("text_value.cpp") == 0x5D9B);  // the hash worked out by hand

TEST(RunTimeError, TheFirstGroupIsTheTagOfTheFailingFilesBaseName) {
  // charOf fails in text_value.cpp, whatever folder the build names it by.
  const auto error = runTimeErrorOf([] { charOf(256); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->segment, tagOf("text_value.cpp"));
  EXPECT_EQ(formatErrorAddress(*error).substr(0, 5), "5D9B:");
}

TEST(RunTimeError, TheSecondGroupIsTheLineOfTheFailingStep) {
  const int line = __LINE__ + 1;
  const auto error = runTimeErrorOf([] { runTimeError("Overflow"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->segment, tagOf("run_time_error_test.cpp"));
  EXPECT_EQ(error->offset, line);
}

TEST(RunTimeError, TheAddressIsTwoGroupsOfFourUpperCaseHexDigits) {
  const auto error = runTimeErrorOf([] { runTimeError("Illegal function call"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Illegal function call");
  EXPECT_TRUE(std::regex_match(formatErrorAddress(*error), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
}

}  // namespace
}  // namespace pivrak
