#include "console/run_time_error_report.h"

#include <string_view>

namespace pivrak {

namespace {

// A countdown of 200 x 1000 steps that lasts about half a second: 1250 of
// the console's 400-microsecond steps.
constexpr std::uint32_t countdownSteps = 1250;

constexpr std::string_view lineEnd = "\r\n";

void writeChars(TextConsole& console, std::string_view text) {
  for (const char c : text) console.reportChar(static_cast<std::uint8_t>(c));
}

// What stands between the report's first two line ends.
std::string reportText(const RunTimeError& error) {
  std::string text = error.message;
  text += " in ";
  text += "module ";
  text += "PIVRAK  ";
  text += " at address ";
  text += formatErrorAddress(error);
  return text;
}

}  // namespace

std::string runTimeErrorLine(const RunTimeError& error) {
  std::string line(lineEnd);
  line += reportText(error);
  line += lineEnd;
  return line;
}

void reportRunTimeError(TextConsole& console, const RunTimeError& error) {
  console.reportLineEnd();
  writeChars(console, reportText(error));
  console.reportLineEnd();
  if (!console.inputIsTerminal() || !console.outputIsTerminal()) return;
  console.reportLineEnd();
  writeChars(console, "Hit any key to return to system");
  console.pause(countdownSteps);
  console.discardKeys();  // keys typed before the report was seen do not count
  while (console.pollKey().empty()) {
  }
  console.reportLineEnd();
}

}  // namespace pivrak
