// Gives libFuzzer the target's longest input as -max_len, ahead of the
// command line's own flags, so that an explicit -max_len still wins.

#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer looks for
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::string flag = "-max_len=" + std::to_string(pivrak::fuzz::longestInput);
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, flag.data());
  arguments.push_back(nullptr);
  *argv = arguments.data();
  *argc = static_cast<int>(arguments.size() - 1);
  return 0;
}
