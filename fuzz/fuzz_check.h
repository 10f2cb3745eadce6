#pragma once
// A broken invariant in a fuzz target: say which, then abort, so that
// libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

#define PIVRAK_FUZZ_CHECK(condition)                                                         \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
