#pragma once
// The console taken for the run and given back exactly as found, on every
// way out: the input and output modes, the cursor's shape and visibility,
// the colours. Ctrl+C and Ctrl+Break arrive as keys, with processed input
// off; what comes from outside the game's thread (a close of the window, a
// crash) is control_events' to handle, which gives a guarded session back.

#include <atomic>

#include "console/screen.h"
#include "platform/windows/cell_painter.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/control_events.h"
#include "platform/windows/win32.h"

namespace pivrak {

class ConsoleSession : public control_events::EmergencyGiveBack, public WindowChangeActor {
 public:
  // input, output: the console's handles, or null where standard input or
  // output is not the console.
  ConsoleSession(HANDLE input, HANDLE output);
  ~ConsoleSession() override;
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  ConsoleSession(ConsoleSession&&) = delete;
  ConsoleSession& operator=(ConsoleSession&&) = delete;

  // Draws what changed in the model.
  void present(const Screen& screen);
  // The buffer's size changed: find the window again and repaint now.
  void windowChanged() override;
  // Gives the console back: cursor at the model's cursor, shown in its old
  // shape, modes and colours as found. Once; later calls do nothing.
  void giveBack();
  // The same without drawing, for a crash or a close that the game's thread
  // did not answer: the model may be half written.
  void giveBackInEmergency() override;

 private:
  class Locked;
  void restore(bool drawLast);
  void readWindow();

  HANDLE input_;
  HANDLE output_;
  DWORD savedInputMode_ = 0;
  DWORD savedOutputMode_ = 0;
  CONSOLE_CURSOR_INFO savedCursor_{};
  WORD savedAttributes_ = 0;
  bool inputTaken_ = false;
  bool outputTaken_ = false;
  bool cursorHidden_ = false;
  bool givenBack_ = false;
  const Screen* screen_ = nullptr;
  CellPainter painter_;
  // Between the game's thread and the control handler's.
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::atomic<DWORD> lockOwner_{0};  // the thread in the lock, 0 for none
};

}  // namespace pivrak
