#pragma once
// The report that a run-time error ends the program with.

#include <string_view>

#include "console/text_console.h"
#include "errors/run_time_error.h"

namespace pivrak {

// Writes the report at the cursor; on a terminal (both standard input and
// output) it then waits for a key before the run ends.
void reportRunTimeError(TextConsole& console, const RunTimeError& error);

// The report's line without a console (memory ran out before it existed):
// the message and the place between two CR LF line ends, handed to put piece
// by piece, taking no memory.
void putRunTimeErrorLine(const RunTimeError& error, void (*put)(std::string_view));

}  // namespace pivrak
