#include "platform/windows/last_screen_hold.h"

#include <cstdint>
#include <cwchar>
#include <iterator>

#include "errors/program_end.h"

namespace pivrak {

namespace {

// Half a second of the console's 400-microsecond steps: a key pressed as
// the last screen came up, still meant for the game, does not close it.
constexpr std::uint32_t settleSteps = 1250;

bool closesWithGame(ConsoleWindow& window) {
  if (window.processCount() != 1) return false;
  const ConsoleView view = window.view();
  return view == ConsoleView::shown || view == ConsoleView::terminalTab;
}

// A function of a module loaded at run time, as its declared type; the
// detour through a function without parameters keeps the cast exact.
template <typename Function>
Function procedure(HMODULE module, const char* name) {
  using Bare = void (*)();
  return reinterpret_cast<Function>(reinterpret_cast<Bare>(GetProcAddress(module, name)));
}

}  // namespace

unsigned AttachedConsoleWindow::processCount() {
  // The count comes back whole even when the list does not fit.
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2);
}

ConsoleView AttachedConsoleWindow::view() {
  HWND window = GetConsoleWindow();
  if (window == nullptr) return ConsoleView::none;
  // The window's own functions are user32's, which the program does not
  // import, so that it starts with KERNEL32 and the C runtime alone; a
  // known DLL, it loads from the system's folder and nowhere else. It is
  // loaded only here, at the end, for a console alone with a window.
  HMODULE user32 = LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return ConsoleView::shown;  // unknown: as the count says
  const auto className = procedure<int(WINAPI*)(HWND, LPWSTR, int)>(user32, "GetClassNameW");
  const auto isVisible = procedure<BOOL(WINAPI*)(HWND)>(user32, "IsWindowVisible");
  // Windows' console host gives a pseudo console's stand-in window this
  // class; the terminal that shows the console has the real window. The
  // copy has room for one more letter, so that a longer name cut short
  // does not pass for it.
  constexpr wchar_t pseudoConsoleClass[] = L"PseudoConsoleWindow";
  wchar_t name[std::size(pseudoConsoleClass) + 1] = {};
  if (className != nullptr && className(window, name, static_cast<int>(std::size(name))) > 0 &&
      std::wcscmp(name, pseudoConsoleClass) == 0) {
    return ConsoleView::terminalTab;
  }
  if (isVisible != nullptr && isVisible(window) == FALSE) return ConsoleView::hidden;
  return ConsoleView::shown;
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
