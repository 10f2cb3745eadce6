// The run-time error stop: its message and the address it reports.

#include "console/run_time_error.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/unit/expect_run_time_error.h"

namespace pivrak {
namespace {

using testkit::runTimeErrorOf;

TEST(RunTimeError, TheAddressIsTwoGroupsOfFourUpperCaseHexDigits) {
  const auto error = runTimeErrorOf([] { runTimeError("Illegal function call"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Illegal function call");
  EXPECT_TRUE(std::regex_match(formatErrorAddress(*error), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
}

}  // namespace
}  // namespace pivrak
