#pragma once
// What every fuzz target states and checks.
//
// The longest input it reads, once, with PIVRAK_FUZZ_LONGEST_INPUT(length):
// the libFuzzer build passes it on as -max_len, so that no run spends time on
// inputs the target rejects, and the replayer refuses a saved input that is
// longer, so that none goes unread.
//
// A broken invariant: PIVRAK_FUZZ_CHECK says which, then aborts, so that
// libFuzzer keeps the input as a crash.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace pivrak::fuzz {
extern const std::size_t longestInput;
}  // namespace pivrak::fuzz

#define PIVRAK_FUZZ_LONGEST_INPUT(length) const std::size_t pivrak::fuzz::longestInput = (length)

#define PIVRAK_FUZZ_CHECK(condition)                                                         \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
