#include "platform/posix/console_parts.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "console/program_end.h"
#include "console/run_time_error_report.h"
#include "platform/posix/stream_io.h"
#include "platform/posix/terminal_keys.h"

namespace pivrak {

namespace {

int terminalOrNone(int fd) { return ::isatty(fd) == 1 ? fd : -1; }

std::unique_ptr<ConsoleOutput> makeOutput(Terminal& terminal) {
  if (::isatty(STDOUT_FILENO) == 1) return std::make_unique<TerminalOutput>(terminal);
  return std::make_unique<StreamOutput>(STDOUT_FILENO, terminal);
}

std::unique_ptr<KeySource> makeKeys(Terminal& terminal, StreamBuffer* output) {
  if (::isatty(STDIN_FILENO) == 1) {
    return std::make_unique<TerminalKeys>(STDIN_FILENO, terminal, output);
  }
  return std::make_unique<StreamKeys>(STDIN_FILENO, output, terminal);
}

}  // namespace

ConsoleParts::ConsoleParts()
    : terminal_(terminalOrNone(STDOUT_FILENO), terminalOrNone(STDIN_FILENO)),
      output_(makeOutput(terminal_)),
      keys_(makeKeys(terminal_, output_->stream())),
      pause_(terminal_),
      console_(*keys_, *output_, pause_) {}

ConsoleParts::~ConsoleParts() {
  try {
    console_.flush();
  } catch (const ProgramEnd&) {
    // Nobody reads the output any more.
  }
  terminal_.giveBack();
}

std::unique_ptr<ConsoleParts> makeConsoleParts() {
  ignoreBrokenPipe();  // before anything is written: a closed pipe ends the run quietly
  return std::make_unique<ConsoleParts>();
}

void reportRunTimeError(ConsoleParts* parts, const RunTimeError& error) {
  if (parts != nullptr) {
    reportRunTimeError(parts->console(), error);
    return;
  }
  const std::string line = runTimeErrorLine(error);
  std::string_view rest = line;
  writeAll(STDOUT_FILENO, rest, nullptr);
}

}  // namespace pivrak
