// pivrak: one run of the game over this platform's console, on every
// platform (the terminal, the Windows console, the web page), and exit
// status 0 on every way out.

#include "app/run.h"
#include "console/platform.h"

int main() {
  pivrak::run({pivrak::makeConsoleParts, pivrak::reportWithoutConsole, pivrak::readSystemClock});
  return 0;
}
