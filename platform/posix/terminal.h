#pragma once
// The POSIX side of the console: the terminal taken into raw mode and given
// back exactly as found, on every way out; signals; whole writes.

#include <termios.h>

#include <string>
#include <string_view>

#include "console/presenter.h"
#include "console/screen.h"
#include "console/text_console.h"

namespace pivrak {

// Writes all of bytes to fd. A closed pipe or a terminal that went away ends
// the run quietly (ProgramEnd); an interrupted write is resumed.
void writeAll(int fd, std::string_view bytes);

// Closed output pipes end the run through writeAll instead of by a signal.
void ignoreBrokenPipe();

class Terminal {
 public:
  // fd: the terminal device; showsScreen: the model is drawn on it.
  Terminal(int fd, bool showsScreen);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int fd() const { return fd_; }

  // Draws what changed in the model.
  void present(const Screen& screen);
  // Acts on signals that arrived: stop and continue, resize, termination.
  void service();
  // Gives the terminal back: modes, colours, cursor shown at the model's cursor.
  void giveBack();

 private:
  void take();
  void readSize();
  void draw(const Screen& screen);

  int fd_;
  bool showsScreen_;
  bool taken_ = false;
  bool servicing_ = false;
  termios saved_{};
  Presenter presenter_;
  const Screen* screen_ = nullptr;
  std::string frame_;
};

// The console's output when standard output is the terminal.
class TerminalOutput : public ConsoleOutput {
 public:
  explicit TerminalOutput(Terminal& terminal) : terminal_(terminal) {}
  void present(const Screen& screen) override { terminal_.present(screen); }
  StreamBuffer* stream() override { return nullptr; }
  bool isTerminal() const override { return true; }

 private:
  Terminal& terminal_;
};

}  // namespace pivrak
