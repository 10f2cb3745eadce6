#include "console/platform.h"

#include "console/run_time_error_report.h"

namespace pivrak {

void ConsoleParts::reportRunTimeError(const RunTimeError& error) {
  pivrak::reportRunTimeError(console(), error);
}

}  // namespace pivrak
