#include "platform/windows/console_parts.h"

#include <string>
#include <string_view>

#include "console/program_end.h"
#include "console/run_time_error_report.h"

namespace pivrak {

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
        inputRecords_.emplace(input), [&session] { session.windowChanged(); }, shown->stream());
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
  if (session_) session_->giveBack();
}

std::unique_ptr<ConsoleParts> makeConsoleParts() { return std::make_unique<ConsoleParts>(); }

void reportRunTimeError(ConsoleParts* parts, const RunTimeError& error) {
  if (parts != nullptr) {
    reportRunTimeError(parts->console(), error);
    return;
  }
  writeAll(GetStdHandle(STD_OUTPUT_HANDLE), runTimeErrorLine(error));
}

}  // namespace pivrak
