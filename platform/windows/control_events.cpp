#include "platform/windows/control_events.h"

#include <atomic>
#include <csignal>

#include "platform/windows/end_request.h"
#include "platform/windows/win32.h"

namespace pivrak::control_events {

namespace {

bool installed = false;
std::atomic<EmergencyGiveBack*> guarded{nullptr};

// How long the game's thread has to end the run after a close event; the
// system itself waits about five seconds before it ends the process.
constexpr DWORD closeGrace = 2000;

LPTOP_LEVEL_EXCEPTION_FILTER earlierFilter = nullptr;

void giveBackAfterCrash() {
  if (EmergencyGiveBack* giveBack = guarded.exchange(nullptr); giveBack != nullptr) {
    giveBack->giveBackInEmergency();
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
  requestEnd();
  Sleep(closeGrace);
  // It did not (blocked in a read of redirected input): give back from here.
  if (EmergencyGiveBack* giveBack = guarded.load(); giveBack != nullptr) {
    giveBack->giveBackInEmergency();
  }
  TerminateProcess(GetCurrentProcess(), 0);
  return TRUE;
}

}  // namespace

void install() {
  if (installed) return;
  installed = true;
  prepareEndRequest();
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  earlierFilter = SetUnhandledExceptionFilter(onCrash);
  std::signal(SIGABRT, onAbort);
}

void guard(EmergencyGiveBack* giveBack) { guarded = giveBack; }

void unguard(EmergencyGiveBack* giveBack) {
  EmergencyGiveBack* expected = giveBack;
  guarded.compare_exchange_strong(expected, nullptr);
}

}  // namespace pivrak::control_events
