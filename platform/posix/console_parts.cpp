// The console's parts on POSIX, built in one place: standard input and
// output each as the terminal or as a redirected stream, whichever it is,
// and the terminal given back when the parts go.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <string_view>

#include "console/platform.h"
#include "console/run_time_error_report.h"
#include "console/screen_output.h"
#include "console/stream_io.h"
#include "errors/program_end.h"
#include "platform/posix/acting_on_signals.h"
#include "platform/posix/output_watch.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/session.h"
#include "platform/posix/stream_io.h"
#include "platform/posix/terminal_descriptor.h"
#include "platform/posix/terminal_keys.h"

namespace pivrak {

namespace {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

// A terminal that standard output was opened on for writing: the screen. One
// opened only for reading was not given to us to draw on; its writes fail,
// as those of a closed output do.
bool isScreen(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && isTerminal(fd);
}

class PosixConsoleParts : public ConsoleParts {
 public:
  PosixConsoleParts();
  // Shows what was written, flushes the stream and gives the terminal back.
  ~PosixConsoleParts() override;
  PosixConsoleParts(const PosixConsoleParts&) = delete;
  PosixConsoleParts& operator=(const PosixConsoleParts&) = delete;
  PosixConsoleParts(PosixConsoleParts&&) = delete;
  PosixConsoleParts& operator=(PosixConsoleParts&&) = delete;

  TextConsole& console() override { return *console_; }

 private:
  // First: a descriptor of its own, while one is still to be had.
  OutputWriter writer_;
  OutputWatch watch_;
  Session session_;
  std::optional<ScreenOutput<Session>> screenOutput_;
  std::optional<StreamOutput> streamOutput_;
  std::optional<TerminalDescriptor> terminalInput_;
  std::optional<TerminalKeys> terminalKeys_;
  std::optional<ActingKeys> actingKeys_;
  std::optional<DescriptorBytes> streamBytes_;
  std::optional<ActingBytes> actingBytes_;
  std::optional<StreamKeys> streamKeys_;
  ActingPause pause_;
  std::optional<TextConsole> console_;
};

PosixConsoleParts::PosixConsoleParts()
    : writer_(STDOUT_FILENO, isScreen(STDOUT_FILENO)),
      watch_(STDOUT_FILENO, STDIN_FILENO),
      session_(isScreen(STDOUT_FILENO) ? &writer_ : nullptr,
               isTerminal(STDIN_FILENO) ? STDIN_FILENO : -1),
      pause_(session_) {
  ConsoleOutput* output = nullptr;
  if (isScreen(STDOUT_FILENO)) {
    output = &screenOutput_.emplace(session_);
  } else {
    output = &streamOutput_.emplace(actingSink(writer_, session_));
  }
  KeySource* keys = nullptr;
  if (isTerminal(STDIN_FILENO)) {
    TerminalKeys& terminalKeys =
        terminalKeys_.emplace(terminalInput_.emplace(STDIN_FILENO, &watch_), output->stream());
    keys = &actingKeys_.emplace(terminalKeys, session_);
  } else {
    DescriptorBytes& bytes = streamBytes_.emplace(STDIN_FILENO, &watch_);
    keys = &streamKeys_.emplace(actingBytes_.emplace(bytes, session_), output->stream());
  }
  console_.emplace(*keys, *output, pause_);
}

PosixConsoleParts::~PosixConsoleParts() {
  try {
    console_->flush();
  } catch (const ProgramEnd&) {
    // Nobody reads the output any more.
  } catch (const std::bad_alloc&) {
    // No room for the last frame: the give-back still goes out.
  }
  session_.giveBack();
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

std::unique_ptr<ConsoleParts> makeConsoleParts() {
  ignoreBrokenPipe();  // before anything is written: a closed pipe ends the run quietly
  return std::make_unique<PosixConsoleParts>();
}

void reportWithoutConsole(const RunTimeError& error) { putRunTimeErrorLine(error, writeOut); }

}  // namespace pivrak
