// The console's parts on Windows, built in one place: standard input and
// output each as the Windows console or as a redirected stream, whichever
// it is, and the console given back when the parts go; a window of the
// game's own first keeps the last screen until a key.

#include <optional>
#include <string_view>

#include "console/platform.h"
#include "console/run_time_error_report.h"
#include "console/screen_output.h"
#include "console/stream_io.h"
#include "errors/program_end.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/console_session.h"
#include "platform/windows/control_events.h"
#include "platform/windows/last_screen_hold.h"
#include "platform/windows/stream_io.h"
#include "platform/windows/timer_pause.h"

namespace pivrak {

namespace {

// The benchmark's build of the game reads one record a call, as a
// reference for the batched read; the game itself never does.
#ifdef PIVRAK_ONE_RECORD_PER_READ
constexpr std::size_t recordsPerRead = 1;
#else
constexpr std::size_t recordsPerRead = ConsoleKeys::recordsPerRead;
#endif

class WindowsConsoleParts : public ConsoleParts {
 public:
  WindowsConsoleParts();
  // Shows what was written, flushes the stream, holds the last screen in a
  // window of the game's own and gives the console back.
  ~WindowsConsoleParts() override;
  WindowsConsoleParts(const WindowsConsoleParts&) = delete;
  WindowsConsoleParts& operator=(const WindowsConsoleParts&) = delete;
  WindowsConsoleParts(WindowsConsoleParts&&) = delete;
  WindowsConsoleParts& operator=(WindowsConsoleParts&&) = delete;

  TextConsole& console() override { return *console_; }
  // The report waits for its own key on the console: the last screen needs
  // no hold after it.
  void reportRunTimeError(const RunTimeError& error) override;

 private:
  std::optional<ConsoleSession> session_;
  std::optional<ScreenOutput<ConsoleSession>> screenOutput_;
  std::optional<StreamOutput> streamOutput_;
  std::optional<ConsoleInputRecords> inputRecords_;
  std::optional<ConsoleKeys> consoleKeys_;
  std::optional<HandleBytes> streamBytes_;
  std::optional<StreamKeys> streamKeys_;
  TimerPause pause_;
  std::optional<TextConsole> console_;
  bool errorReported_ = false;
};

WindowsConsoleParts::WindowsConsoleParts() {
  // Ctrl+C in the console that started us must not end the run, with or
  // without a console of our own on either side.
  control_events::install();
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool inputIsConsole = isConsole(input);
  const bool outputIsConsole = isConsole(output);
  // Without a console on either side, screen operations act on the model
  // alone.
  if (inputIsConsole || outputIsConsole) {
    session_.emplace(inputIsConsole ? input : nullptr, outputIsConsole ? output : nullptr);
  }
  ConsoleOutput* shown = nullptr;
  if (outputIsConsole) {
    shown = &screenOutput_.emplace(*session_);
  } else {
    shown = &streamOutput_.emplace([output](std::string_view bytes) { writeAll(output, bytes); });
  }
  KeySource* keys = nullptr;
  if (inputIsConsole) {
    keys = &consoleKeys_.emplace(inputRecords_.emplace(input), &*session_, shown->stream(),
                                 recordsPerRead);
  } else {
    keys = &streamKeys_.emplace(streamBytes_.emplace(input), shown->stream());
  }
  console_.emplace(*keys, *shown, pause_);
}

WindowsConsoleParts::~WindowsConsoleParts() {
  try {
    console_->flush();
  } catch (const ProgramEnd&) {
    // Nobody reads the output any more.
  }
  // After a run-time error's report its own key wait held the screen.
  if (!errorReported_) {
    AttachedConsoleWindow window;
    holdLastScreen(window, *console_);
  }
  if (session_) session_->giveBack();
}

void WindowsConsoleParts::reportRunTimeError(const RunTimeError& error) {
  errorReported_ = true;
  ConsoleParts::reportRunTimeError(error);
}

// Writes a piece of the report to standard output, taking no memory.
void writeOut(std::string_view piece) { writeAll(GetStdHandle(STD_OUTPUT_HANDLE), piece); }

}  // namespace

std::unique_ptr<ConsoleParts> makeConsoleParts() { return std::make_unique<WindowsConsoleParts>(); }

void reportWithoutConsole(const RunTimeError& error) { putRunTimeErrorLine(error, writeOut); }

}  // namespace pivrak
