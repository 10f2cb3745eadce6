#pragma once
// Whether a step stops the program through the run-time error stop, and with
// which message: EXPECT_TRUE(raisesRunTimeError(step, "Overflow")) << what;

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "errors/run_time_error.h"

namespace pivrak::testkit {

// The error the step raised, or nothing when it returned.
template <typename Step>
std::optional<RunTimeError> runTimeErrorOf(Step&& step) {
  try {
    step();
  } catch (const RunTimeError& error) {
    return error;
  }
  return std::nullopt;
}

template <typename Step>
testing::AssertionResult raisesRunTimeError(Step&& step, std::string_view message) {
  const std::optional<RunTimeError> error = runTimeErrorOf(step);
  if (!error) return testing::AssertionFailure() << "no run-time error, expected " << message;
  if (error->message != message) {
    return testing::AssertionFailure()
           << "run-time error " << error->message << ", expected " << message;
  }
  return testing::AssertionSuccess();
}

}  // namespace pivrak::testkit
