#include "platform/windows/console_session.h"

#include <atomic>
#include <csignal>

namespace pivrak {

namespace {

std::atomic<bool> endFlag{false};
HANDLE endSignal = nullptr;  // manual reset: every wait after the event ends at once
std::atomic<ConsoleSession*> activeSession{nullptr};

// How long the game's thread has to end the run after a close event; the
// system itself waits about five seconds before it ends the process.
constexpr DWORD closeGrace = 2000;

LPTOP_LEVEL_EXCEPTION_FILTER earlierFilter = nullptr;

void giveBackAfterCrash() {
  if (ConsoleSession* session = activeSession.exchange(nullptr); session != nullptr) {
    session->giveBackInEmergency();
  }
}

// A crash (access violation, stack overflow): the console back, then on to
// the C runtime's own handler.
LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
  giveBackAfterCrash();
  return earlierFilter != nullptr ? earlierFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// abort(), std::terminate among its callers: the C runtime ends the process
// when this returns.
void onAbort(int /*signal*/) { giveBackAfterCrash(); }

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI onControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;  // dropped
  // Close, logoff, shutdown: the game's thread ends the run, which gives the
  // console back and ends the process while this thread sleeps.
  endFlag = true;
  SetEvent(endSignal);
  Sleep(closeGrace);
  // It did not (blocked in a read of redirected input): give back from here.
  if (ConsoleSession* session = activeSession.load(); session != nullptr) {
    session->giveBackInEmergency();
  }
  TerminateProcess(GetCurrentProcess(), 0);
  return TRUE;
}

}  // namespace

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

bool endRequested() { return endFlag.load(std::memory_order_relaxed); }

HANDLE endEvent() { return endSignal; }

DWORD waitUnlessEnded(HANDLE object, DWORD milliseconds) {
  const HANDLE handles[] = {object, endSignal};
  const DWORD count = endSignal != nullptr ? 2 : 1;
  return WaitForMultipleObjects(count, handles, FALSE, milliseconds);
}

void installControlHandler(ConsoleSession* session) {
  if (endSignal == nullptr) {
    endSignal = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onControlEvent, TRUE);
    earlierFilter = SetUnhandledExceptionFilter(onCrash);
    std::signal(SIGABRT, onAbort);
  }
  activeSession = session;
}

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
  installControlHandler(this);
}

ConsoleSession::~ConsoleSession() {
  giveBack();
  ConsoleSession* self = this;
  activeSession.compare_exchange_strong(self, nullptr);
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
