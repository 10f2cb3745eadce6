#pragma once
// The console's output when standard output is the screen the player looks
// at: the platform's session shows the model, and printed text goes to the
// screen with the rest.

#include "console/screen.h"
#include "console/stream_buffer.h"
#include "console/text_console.h"

namespace pivrak {

// Session: what shows the model on the platform's screen (present).
template <class Session>
class ScreenOutput : public ConsoleOutput {
 public:
  explicit ScreenOutput(Session& session) : session_(session) {}
  void present(const Screen& screen) override { session_.present(screen); }
  StreamBuffer* stream() override { return nullptr; }
  bool isTerminal() const override { return true; }

 private:
  Session& session_;
};

}  // namespace pivrak
