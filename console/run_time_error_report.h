#pragma once
// The report that a run-time error ends the program with.

#include "console/run_time_error.h"
#include "console/text_console.h"

namespace pivrak {

// Writes the report at the cursor; on a terminal (both standard input and
// output) it then waits for a key before the run ends.
void reportRunTimeError(TextConsole& console, const RunTimeError& error);

}  // namespace pivrak
