#include "platform/windows/last_screen_hold.h"

#include <cstdint>

#include "console/program_end.h"

namespace pivrak {

namespace {

// Half a second of the console's 400-microsecond steps: a key pressed as
// the last screen came up, still meant for the game, does not close it.
constexpr std::uint32_t settleSteps = 1250;

bool closesWithGame(ConsoleWindow& window) {
  return window.processCount() == 1 && !window.underWine();
}

}  // namespace

unsigned AttachedConsoleWindow::processCount() {
  // The count comes back whole even when the list does not fit.
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2);
}

bool AttachedConsoleWindow::underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void AttachedConsoleWindow::setTitle(const wchar_t* title) {
  // A title too long for the copy is not put back cut short.
  const DWORD length = GetConsoleTitleW(saved_, titleCapacity);
  savedTitle_ = length > 0 && length < titleCapacity - 1;
  SetConsoleTitleW(title);
}

void AttachedConsoleWindow::restoreTitle() {
  if (savedTitle_) SetConsoleTitleW(saved_);
}

void holdLastScreen(ConsoleWindow& window, TextConsole& console) {
  if (!console.inputIsTerminal() || !console.outputIsTerminal() || !closesWithGame(window)) {
    return;
  }
  window.setTitle(heldTitle);
  try {
    console.pause(settleSteps);
    console.discardKeys();
    while (console.pollKey().empty()) {
    }
  } catch (const ProgramEnd&) {
    // The window is being closed.
  }
  window.restoreTitle();
}

}  // namespace pivrak
