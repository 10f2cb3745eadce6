// Replays saved inputs through a fuzz target without libFuzzer, so that any
// compiler's test run checks them. Arguments are files or folders; a folder
// gives its files (hidden ones left out) in name order, and a missing folder
// gives none, as before a target's first kept regression.
//
// A saved input fails when the target breaks an invariant (it aborts), when
// it is longer than the target reads, or when the target rejects it: a saved
// input that is not read checks nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const fs::path& argument) {
  std::error_code error;
  if (!fs::is_directory(argument, error)) {
    if (fs::exists(argument, error)) return {argument};
    return {};
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument)) {
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Whether the input passes; says why when it does not.
bool replay(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) {
    std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return false;
  }
  if (size > pivrak::fuzz::longestInput) {
    std::fprintf(stderr, "%s: %ju bytes, longer than the %zu the target reads\n", file.c_str(),
                 size, pivrak::fuzz::longestInput);
    return false;
  }
  // Exactly as long as the input, so that the sanitizers see a read past its end.
  std::vector<char> bytes(static_cast<std::size_t>(size));
  std::ifstream stream(file, std::ios::binary);
  if (!stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return false;
  }
  if (LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) !=
      0) {
    std::fprintf(stderr, "%s: rejected by the target\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  std::size_t failed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& file : inputsOf(argv[i])) {
      ++replayed;
      if (!replay(file)) ++failed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "no saved inputs\n");
    return 1;
  }
  std::printf("replayed %zu saved inputs, %zu failed\n", replayed, failed);
  return failed == 0 ? 0 : 1;
}
