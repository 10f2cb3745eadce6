#pragma once
// The run-time error stop. A step of the run-time that cannot go on throws a
// RunTimeError; the program's entry point is the one place that catches it,
// prints the report and gives the terminal back.

#include <cstdint>
#include <string>
#include <string_view>

namespace pivrak {

// Deliberately not derived from std::exception, so that no general handler
// can swallow it on the way to the report.
struct RunTimeError {
  // One of the run-time's own messages, which live as long as the program:
  // the error takes no memory to make, also when none is left.
  std::string_view message;
  // The place of the failure, shown as SSSS:OOOO: a tag of the failing
  // source file (32-bit FNV-1a of its base name, the two halves xored) and
  // the line of the failing step.
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// The defaults take the caller's place (both GCC and Clang have the
// builtins; Clang 14's library lacks std::source_location).
[[noreturn]] void runTimeError(std::string_view message, const char* file = __builtin_FILE(),
                               int line = __builtin_LINE());
// The error that runTimeError would throw, not thrown: for a stop that has
// no memory to throw it with.
RunTimeError runTimeErrorAt(std::string_view message, const char* file = __builtin_FILE(),
                            int line = __builtin_LINE());

// "SSSS:OOOO", upper-case hexadecimal.
std::string formatErrorAddress(const RunTimeError& error);

}  // namespace pivrak
