// A word list made of arbitrary lines, read to its end. Lines are split at
// line feeds; an input that starts with a zero byte is split at zero bytes
// instead, so that its lines can hold line feeds too.
//
// Every item must come from a line at or after the one the previous item
// came from, and fit inside it; the reading ends with "Out of DATA" or
// "Syntax error" and nothing else, after at most one item per line and one
// per comma.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/run_time_error.h"
#include "fuzz/fuzz_check.h"
#include "game/word_list.h"
#include "values/text_value.h"

namespace {

constexpr std::size_t maxInput = 4096;

// The searches go through find, which the C library does at full speed, not
// through loops over every byte that the fuzzing build instruments.
std::size_t countOf(std::string_view text, char c) {
  std::size_t count = 0;
  for (std::size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) {
    ++count;
  }
  return count;
}

std::vector<std::string> splitLines(std::string_view input) {
  char separator = '\n';
  if (!input.empty() && input.front() == '\0') {
    separator = '\0';
    input.remove_prefix(1);
  }
  std::vector<std::string> lines;
  lines.reserve(countOf(input, separator) + 1);
  for (;;) {
    const std::size_t end = input.find(separator);
    lines.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) return lines;
    input.remove_prefix(end + 1);
  }
}

}  // namespace

PIVRAK_FUZZ_LONGEST_INPUT(maxInput);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > maxInput) return -1;
  const std::vector<std::string> lines =
      splitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t commas = 0;
  for (const std::string& line : lines) commas += countOf(line, ',');

  pivrak::WordList words(lines);
  words.rewindWords();
  std::size_t reads = 0;
  std::size_t line = 0;  // the earliest line the last item can have come from
  for (;;) {
    pivrak::TextValue item;
    try {
      item = words.readWord();
    } catch (const pivrak::RunTimeError& error) {
      if (error.message == "Out of DATA") {
        // Every line gives at least one item.
        PIVRAK_FUZZ_CHECK(reads >= lines.size());
      } else {
        PIVRAK_FUZZ_CHECK(error.message == "Syntax error");
      }
      return 0;
    }
    ++reads;
    PIVRAK_FUZZ_CHECK(reads <= lines.size() + commas);

    const std::string_view text = item.view();
    while (line < lines.size() && lines[line].find(text) == std::string::npos) ++line;
    PIVRAK_FUZZ_CHECK(line < lines.size());
    PIVRAK_FUZZ_CHECK(text.size() <= lines[line].size());
    // A plain item ends at a comma; a quoted one at a double quote.
    PIVRAK_FUZZ_CHECK(text.find(',') == std::string_view::npos ||
                      text.find('"') == std::string_view::npos);
  }
}
