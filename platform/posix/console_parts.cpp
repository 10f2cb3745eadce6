#include "platform/posix/console_parts.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/program_end.h"
#include "console/run_time_error_report.h"
#include "platform/posix/stream_io.h"
#include "platform/posix/terminal_keys.h"

namespace pivrak {

namespace {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

std::unique_ptr<ConsoleOutput> makeOutput(Terminal& terminal, OutputWriter& writer) {
  if (isTerminal(STDOUT_FILENO)) return std::make_unique<TerminalOutput>(terminal);
  return std::make_unique<StreamOutput>(writer, terminal);
}

std::unique_ptr<KeySource> makeKeys(Terminal& terminal, StreamBuffer* output,
                                    const OutputWatch& watch) {
  if (isTerminal(STDIN_FILENO)) {
    return std::make_unique<TerminalKeys>(STDIN_FILENO, terminal, output, &watch);
  }
  return std::make_unique<StreamKeys>(STDIN_FILENO, output, terminal, &watch);
}

// Writes all of text to standard output, taking no memory.
void writeOut(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

ConsoleParts::ConsoleParts()
    : writer_(STDOUT_FILENO, isTerminal(STDOUT_FILENO)),
      watch_(STDOUT_FILENO, STDIN_FILENO),
      terminal_(isTerminal(STDOUT_FILENO) ? &writer_ : nullptr,
                isTerminal(STDIN_FILENO) ? STDIN_FILENO : -1),
      output_(makeOutput(terminal_, writer_)),
      keys_(makeKeys(terminal_, output_->stream(), watch_)),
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
  putRunTimeErrorLine(error, writeOut);
}

}  // namespace pivrak
