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

// What stands between the report's first two line ends, piece by piece.
template <typename Put>
void putReportText(const RunTimeError& error, Put put) {
  put(error.message);
  put(" in ");
  put("module ");
  put("PIVRAK  ");
  put(" at address ");
  put(formatErrorAddress(error));  // short enough to need no memory
}

// Piece by piece: the report itself takes no memory, as when memory has
// run out.
void writeReportText(TextConsole& console, const RunTimeError& error) {
  putReportText(error, [&console](std::string_view piece) { writeChars(console, piece); });
}

}  // namespace

void putRunTimeErrorLine(const RunTimeError& error, void (*put)(std::string_view)) {
  put(lineEnd);
  putReportText(error, put);
  put(lineEnd);
}

void reportRunTimeError(TextConsole& console, const RunTimeError& error) {
  console.reportLineEnd();
  writeReportText(console, error);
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
