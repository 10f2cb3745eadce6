#pragma once
// The end of the run in a console window of the game's own. Started from
// Explorer, pivrak.exe gets a window that Windows closes the moment the
// program ends, and the report or the farewell with it; such a window keeps
// the last screen until a key, its title saying so. A window shared with a
// Command Prompt, PowerShell or Windows Terminal's shell stays open after
// the game by itself, and so does a Unix terminal that wine's console draws
// on: there the run ends at once.

#include "console/text_console.h"
#include "platform/windows/win32.h"

namespace pivrak {

// How the console meets the player's eye.
enum class ConsoleView {
  // No window at all: a console made without one, which nobody sees.
  none,
  // A window that is not shown: wine's console on a Unix terminal (the
  // terminal shows the game and stays after it), or a console started
  // hidden.
  hidden,
  // A console window on the desktop.
  shown,
  // The stand-in window of a pseudo console: a terminal such as Windows
  // Terminal shows the console in a tab, whether or not the stand-in is
  // marked visible.
  terminalTab,
};

// What the hold asks of the console window, behind a seam for tests.
class ConsoleWindow {
 public:
  virtual ~ConsoleWindow() = default;
  // The processes attached to the console, this one included; 0 unknown.
  // Alone in a console, the game owns a window that ends with it, or
  // writes to a Unix terminal under wine, whose shell is no Windows
  // process; view() tells the two apart.
  virtual unsigned processCount() = 0;
  virtual ConsoleView view() = 0;
  // Shows title in the window's title bar; restoreTitle puts back the one
  // it replaced, for a window that outlives the game after all.
  virtual void setTitle(const wchar_t* title) = 0;
  virtual void restoreTitle() = 0;
};

// The window of this process's console.
class AttachedConsoleWindow : public ConsoleWindow {
 public:
  unsigned processCount() override;
  ConsoleView view() override;
  void setTitle(const wchar_t* title) override;
  void restoreTitle() override;

 private:
  static constexpr DWORD titleCapacity = 1024;
  // Held here, not on the heap: the end of the run allocates nothing.
  wchar_t saved_[titleCapacity] = {};
  bool savedTitle_ = false;
};

// The console's title while the last screen is held.
inline constexpr wchar_t heldTitle[] = L"PIVRAK - press any key to close";

// Where the window closes with the game (the game alone in a console that
// is shown, in a window or in a terminal's tab) and both standard streams
// are the console: waits for a key typed after the end (the keys typed
// before are dropped) with heldTitle as the window's title, then puts the
// title back. Elsewhere returns at once. A close of the window ends the wait; nothing
// is thrown.
void holdLastScreen(ConsoleWindow& window, TextConsole& console);

}  // namespace pivrak
