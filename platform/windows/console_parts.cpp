#include "platform/windows/console_parts.h"

#include <optional>

#include "platform/windows/console_keys.h"
#include "platform/windows/console_session.h"
#include "platform/windows/stream_io.h"
#include "platform/windows/timer_pause.h"

namespace pivrak {

namespace {

class WindowsConsoleParts : public ConsoleParts {
 public:
  WindowsConsoleParts() {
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
    if (outputIsConsole) {
      output_ = &screenOutput_.emplace(*session_);
    } else {
      output_ = &streamOutput_.emplace(output);
    }
    if (inputIsConsole) {
      ConsoleSession& session = *session_;
      keys_ = &consoleKeys_.emplace(
          inputRecords_.emplace(input), [&session] { session.windowChanged(); }, output_->stream());
    } else {
      keys_ = &streamKeys_.emplace(input, output_->stream());
    }
  }

  KeySource& keys() override { return *keys_; }
  ConsoleOutput& output() override { return *output_; }
  StepPause& pause() override { return pause_; }
  void giveBack() override {
    if (session_) session_->giveBack();
  }

 private:
  std::optional<ConsoleSession> session_;
  std::optional<ConsoleScreenOutput> screenOutput_;
  std::optional<StreamOutput> streamOutput_;
  std::optional<ConsoleInputRecords> inputRecords_;
  std::optional<ConsoleKeys> consoleKeys_;
  std::optional<StreamKeys> streamKeys_;
  ConsoleOutput* output_ = nullptr;
  KeySource* keys_ = nullptr;
  TimerPause pause_;
};

}  // namespace

std::unique_ptr<ConsoleParts> makeConsoleParts() { return std::make_unique<WindowsConsoleParts>(); }

}  // namespace pivrak
