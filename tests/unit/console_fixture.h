#pragma once
// A console for tests over the fakes of console_fakes.h, and the rows of
// the screen that the tests expect.

#include <initializer_list>
#include <string>
#include <utility>

#include "console/text_console.h"
#include "tests/unit/console_fakes.h"

namespace pivrak::testkit {

struct ConsoleFixture {
  // toStream: printed text goes to output.stream, as with redirected output.
  explicit ConsoleFixture(bool toStream = false) : output(toStream) {}
  ScriptedKeys keys;
  RecordingOutput output;
  RecordingPause pause;
  TextConsole console{keys, output, pause};

  void type(std::initializer_list<TextValue> keysToType) {
    for (const TextValue& key : keysToType) keys.script.push_back(key);
  }
  std::string row(int r) const { return console.screen().rowText(r); }
};

// A row of 80 columns as the screen shows it: text at a column, blanks around.
inline std::string rowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string text(80, ' ');
  for (const auto& [column, piece] : pieces) {
    text.replace(static_cast<std::size_t>(column - 1), piece.size(), piece);
  }
  return text;
}

}  // namespace pivrak::testkit
