#include "platform/windows/console_parts.h"

#include <string>
#include <string_view>

#include "console/program_end.h"
#include "console/run_time_error_report.h"
#include "platform/windows/last_screen_hold.h"

namespace pivrak {

namespace {

// The benchmark's build of the game reads one record a call, as a
// reference for the batched read; the game itself never does.
#ifdef PIVRAK_ONE_RECORD_PER_READ
constexpr std::size_t recordsPerRead = 1;
#else
constexpr std::size_t recordsPerRead = ConsoleKeys::recordsPerRead;
#endif

}  // namespace

ConsoleParts::ConsoleParts() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool inputIsConsole = isConsole(input);
  const bool outputIsConsole = isConsole(output);
  // Without a console on either side, screen operations act on the model
  // alone; Ctrl+C in the console that started us still must not end the run.
  if (inputIsConsole || outputIsConsole) {
    session_.emplace(inputIsConsole ? input : nullptr, outputIsConsole ? output : nullptr);
  } else {
    installControlHandler(nullptr);
  }
  ConsoleOutput* shown = nullptr;
  if (outputIsConsole) {
    shown = &screenOutput_.emplace(*session_);
  } else {
    shown = &streamOutput_.emplace(output);
  }
  KeySource* keys = nullptr;
  if (inputIsConsole) {
    ConsoleSession& session = *session_;
    keys = &consoleKeys_.emplace(
        inputRecords_.emplace(input), [&session] { session.windowChanged(); }, shown->stream(),
        recordsPerRead);
  } else {
    keys = &streamKeys_.emplace(input, shown->stream());
  }
  console_.emplace(*keys, *shown, pause_);
}

ConsoleParts::~ConsoleParts() {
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

void ConsoleParts::reportRunTimeError(const RunTimeError& error) {
  errorReported_ = true;
  pivrak::reportRunTimeError(*console_, error);
}

std::unique_ptr<ConsoleParts> makeConsoleParts() { return std::make_unique<ConsoleParts>(); }

void reportRunTimeError(ConsoleParts* parts, const RunTimeError& error) {
  if (parts != nullptr) {
    parts->reportRunTimeError(error);
    return;
  }
  writeAll(GetStdHandle(STD_OUTPUT_HANDLE), runTimeErrorLine(error));
}

}  // namespace pivrak
