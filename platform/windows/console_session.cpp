#include "platform/windows/console_session.h"

namespace pivrak {

class ConsoleSession::Locked {
 public:
  explicit Locked(ConsoleSession& session) : session_(session) {
    AcquireSRWLockExclusive(&session_.lock_);
    session_.lockOwner_ = GetCurrentThreadId();
  }
  ~Locked() {
    session_.lockOwner_ = 0;
    ReleaseSRWLockExclusive(&session_.lock_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  Locked(Locked&&) = delete;
  Locked& operator=(Locked&&) = delete;

 private:
  ConsoleSession& session_;
};

ConsoleSession::ConsoleSession(HANDLE input, HANDLE output)
    : input_(input),
      output_(output),
      painter_([this](const CHAR_INFO* cells, COORD size, SMALL_RECT region) {
        WriteConsoleOutputW(output_, cells, size, COORD{0, 0}, &region);
      }) {
  if (input_ != nullptr && GetConsoleMode(input_, &savedInputMode_) != FALSE) {
    // Keys one by one with no echo, Ctrl+C as a key, buffer-size events;
    // the user's choice of quick edit and insert stays.
    const DWORD kept = savedInputMode_ & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
    SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | kept);
    inputTaken_ = true;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output_ != nullptr && GetConsoleScreenBufferInfo(output_, &info) != FALSE) {
    GetConsoleMode(output_, &savedOutputMode_);
    GetConsoleCursorInfo(output_, &savedCursor_);
    savedAttributes_ = info.wAttributes;
    painter_.setWindow(info.srWindow);
    // Anything the C runtime might write shows in the game's colours.
    SetConsoleTextAttribute(output_, Screen::attribute);
    outputTaken_ = true;
  } else {
    output_ = nullptr;
  }
  control_events::guard(this);
}

ConsoleSession::~ConsoleSession() {
  giveBack();
  control_events::unguard(this);
}

void ConsoleSession::present(const Screen& screen) {
  const Locked locked(*this);
  if (!outputTaken_ || givenBack_) return;
  screen_ = &screen;
  // The terminal's cursor is hidden from the first frame, as on a terminal.
  if (!cursorHidden_) {
    CONSOLE_CURSOR_INFO hidden = savedCursor_;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(output_, &hidden);
    cursorHidden_ = true;
  }
  painter_.paint(screen);
}

void ConsoleSession::windowChanged() {
  const Locked locked(*this);
  if (!outputTaken_ || givenBack_) return;
  readWindow();
  painter_.invalidate();  // a new size may have moved or cut what was shown
  if (screen_ != nullptr) painter_.paint(*screen_);
}

void ConsoleSession::giveBack() {
  const Locked locked(*this);
  restore(true);
}

void ConsoleSession::giveBackInEmergency() {
  // A crash inside a drawing already holds the lock on this thread.
  if (lockOwner_ == GetCurrentThreadId()) {
    restore(false);
    return;
  }
  const Locked locked(*this);
  restore(false);
}

void ConsoleSession::restore(bool drawLast) {
  if (givenBack_) return;
  givenBack_ = true;
  if (outputTaken_) {
    if (drawLast && screen_ != nullptr) painter_.paint(*screen_);
    if (cursorHidden_ && screen_ != nullptr) {
      SetConsoleCursorPosition(output_, painter_.cursorOf(*screen_));
      CONSOLE_CURSOR_INFO shown = savedCursor_;
      shown.bVisible = TRUE;
      SetConsoleCursorInfo(output_, &shown);
    }
    SetConsoleTextAttribute(output_, savedAttributes_);
    SetConsoleMode(output_, savedOutputMode_);
  }
  if (inputTaken_) SetConsoleMode(input_, savedInputMode_);
}

void ConsoleSession::readWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != FALSE) painter_.setWindow(info.srWindow);
}

}  // namespace pivrak
