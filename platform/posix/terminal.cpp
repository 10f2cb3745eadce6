#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "console/program_end.h"
#include "platform/posix/signals.h"

namespace pivrak {

namespace {

// CAN: ends an escape sequence that a signal cut short.
constexpr char cancelSequence = '\x18';

bool sameDevice(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

void ignoreBrokenPipe() {
  struct sigaction old {};
  if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    ::signal(SIGPIPE, SIG_IGN);
  }
}

Terminal::Terminal(int screenFd, int keysFd) : keysFd_(keysFd) {
  if (screenFd >= 0) screenModes_ = TerminalModes(screenFd, 0, true);
  if (keysFd >= 0 && !(screenModes_.valid() && sameDevice(screenFd, keysFd))) {
    keysModes_ = TerminalModes(keysFd, 1, false);
  }
  if (!screenModes_.valid() && !keysModes_.valid()) return;
  lastBytes_.reserve(256);
  signals::install();
  installed_ = true;
  readSize();
  take();
}

Terminal::~Terminal() { giveBack(); }

void Terminal::take() {
  screenModes_.takeRaw();
  keysModes_.takeRaw();
}

void Terminal::giveBack() {
  if (!installed_) return;
  if (drawsScreen()) {
    frame_.clear();
    presenter_.frame(*screen_, frame_);  // what was written reaches the terminal
    presenter_.leave(*screen_, frame_);
    try {
      writeFrame();
    } catch (const ProgramEnd&) {
      // The terminal is gone; only the modes are left to give back.
    }
  }
  screenModes_.giveBack(true);
  keysModes_.giveBack(true);
  // For good: from now on signals act as they would have without us.
  signals::uninstall();
  installed_ = false;
  screen_ = nullptr;
  // A termination that came while the terminals were given back.
  if (const int signal = signals::termination(); signal != 0) signals::endBy(signal);
}

void Terminal::giveBackAtOnce() {
  const bool drew = drawsScreen();
  screenModes_.giveBack(false);
  keysModes_.giveBack(false);
  if (!drew) return;
  lastBytes_.clear();
  if (drawing_) {
    // The frame being written goes first, as far as it goes.
    if (!writeAtOnce(screenModes_.fd(), unsent_)) lastBytes_ += cancelSequence;
    unsent_ = {};
  } else {
    presenter_.frame(*screen_, lastBytes_);
  }
  presenter_.leave(*screen_, lastBytes_);
  std::string_view rest(lastBytes_);
  writeAtOnce(screenModes_.fd(), rest);
}

void Terminal::readSize() {
  winsize size{};
  if (screenModes_.valid() && ::ioctl(screenModes_.fd(), TIOCGWINSZ, &size) == 0 &&
      size.ws_row > 0 && size.ws_col > 0) {
    presenter_.resize(size.ws_row, size.ws_col);
  }
}

void Terminal::present(const Screen& screen) {
  screen_ = &screen;
  service();
  if (drawsScreen()) draw(screen);
}

void Terminal::discardKeys() const {
  if (keysFd_ >= 0) ::tcflush(keysFd_, TCIFLUSH);
}

void Terminal::service() {
  if (servicing_ || !installed_) return;
  if (signals::takeWoken()) actOnSignals();
  // Repaint now: the program may be waiting for input that is not the
  // terminal's, with nothing else to draw for a while. Not in the middle of
  // a frame: the next present draws it all.
  if (repaint_ && !drawing_) {
    repaint_ = false;
    if (drawsScreen()) draw(*screen_);
  }
}

void Terminal::actOnSignals() {
  servicing_ = true;
  if (const int signal = signals::termination(); signal != 0) {
    giveBackAtOnce();
    signals::endBy(signal);
  }
  if (signals::stopWanted()) {
    giveBackAtOnce();
    signals::stopNow();
  }
  if (signals::takeContinued()) {
    // Whatever ran meanwhile may have changed the modes and the screen.
    take();
    discardKeys();
    readSize();
    presenter_.invalidate();
    repaint_ = true;
  }
  if (signals::takeResized()) {
    readSize();
    repaint_ = true;
  }
  servicing_ = false;
}

void Terminal::draw(const Screen& screen) {
  frame_.clear();
  presenter_.frame(screen, frame_);
  if (!frame_.empty()) writeFrame();
}

void Terminal::writeFrame() {
  struct Drawing {
    Terminal& terminal;
    explicit Drawing(Terminal& t) : terminal(t) { terminal.drawing_ = true; }
    ~Drawing() {
      terminal.drawing_ = false;
      terminal.unsent_ = {};
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
  } drawing(*this);
  unsent_ = frame_;
  writeAll(screenModes_.fd(), unsent_, this);
}

}  // namespace pivrak
