#include "platform/posix/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/program_end.h"

namespace pivrak {

namespace {

// Handlers only record; the main path acts in Terminal::service. The one
// exception is a crash, where a prepared restore runs in the handler.
volatile std::sig_atomic_t terminateSignal = 0;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

int emergencyFd = -1;
termios emergencyModes{};
volatile std::sig_atomic_t emergencyArmed = 0;

constexpr int terminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void onTerminate(int signal) { terminateSignal = signal; }
void onStop(int) { stopRequested = 1; }
void onContinue(int) { continued = 1; }
void onResize(int) { resized = 1; }

void onCrash(int signal) {
  if (emergencyArmed != 0) {
    emergencyArmed = 0;
    static const char restore[] = "\x1b[0m\x1b[?25h";
    [[maybe_unused]] ssize_t written = ::write(emergencyFd, restore, sizeof restore - 1);
    ::tcsetattr(emergencyFd, TCSANOW, &emergencyModes);
  }
  // The handler was reset to the default: the signal ends the process.
  ::raise(signal);
}

// Installs a handler only where the signal is at its default, so that
// signals ignored by whoever started us (nohup) stay ignored.
void catchIfDefault(int signal, void (*handler)(int), int flags) {
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a wait returns to act on the flag
  ::sigaction(signal, &action, nullptr);
}

void restoreDefault(int signal, void (*handler)(int)) {
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != handler) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

termios rawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 100);
      continue;
    }
    throw ProgramEnd{};  // EPIPE, EIO: nobody is reading any more
  }
}

void ignoreBrokenPipe() {
  struct sigaction old {};
  if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    ::signal(SIGPIPE, SIG_IGN);
  }
}

Terminal::Terminal(int fd, bool showsScreen) : fd_(fd), showsScreen_(showsScreen) {
  if (::tcgetattr(fd_, &saved_) != 0) return;
  emergencyFd = fd_;
  emergencyModes = saved_;
  for (int signal : terminatingSignals) catchIfDefault(signal, onTerminate, 0);
  for (int signal : crashSignals) catchIfDefault(signal, onCrash, SA_RESETHAND);
  catchIfDefault(SIGTSTP, onStop, 0);
  catchIfDefault(SIGCONT, onContinue, 0);
  catchIfDefault(SIGWINCH, onResize, 0);
  readSize();
  take();
}

Terminal::~Terminal() {
  giveBack();
  for (int signal : terminatingSignals) restoreDefault(signal, onTerminate);
  restoreDefault(SIGTSTP, onStop);
  restoreDefault(SIGCONT, onContinue);
  restoreDefault(SIGWINCH, onResize);
}

void Terminal::take() {
  const termios raw = rawModes(saved_);
  // TCSANOW, not TCSAFLUSH: keys typed ahead of the start stay queued.
  ::tcsetattr(fd_, TCSANOW, &raw);
  taken_ = true;
  emergencyArmed = 1;
}

// Leaves the terminal as it was found, but for the content of the screen.
void Terminal::giveBack() {
  if (!taken_) return;
  emergencyArmed = 0;
  taken_ = false;
  if (showsScreen_ && screen_ != nullptr) {
    frame_.clear();
    presenter_.frame(*screen_, frame_);  // what was written reaches the terminal
    presenter_.leave(*screen_, frame_);
    try {
      writeAll(fd_, frame_);
    } catch (const ProgramEnd&) {
      // The terminal is gone; there is nothing left to give back.
    }
  }
  ::tcsetattr(fd_, TCSADRAIN, &saved_);
}

void Terminal::readSize() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    presenter_.resize(size.ws_row, size.ws_col);
  }
}

void Terminal::present(const Screen& screen) {
  screen_ = &screen;
  service();
  if (!showsScreen_ || !taken_) return;
  draw(screen);
}

void Terminal::service() {
  if (servicing_) return;
  servicing_ = true;
  if (terminateSignal != 0) {
    const int signal = terminateSignal;
    giveBack();
    restoreDefault(signal, onTerminate);
    unblock(signal);
    ::raise(signal);
  }
  if (stopRequested != 0) {
    stopRequested = 0;
    giveBack();
    restoreDefault(SIGTSTP, onStop);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);  // stops here until continued
    catchIfDefault(SIGTSTP, onStop, 0);
    continued = 1;
  }
  bool repaint = false;
  if (continued != 0) {
    continued = 0;
    // Whatever ran meanwhile may have changed the modes and the screen.
    take();
    ::tcflush(fd_, TCIFLUSH);
    readSize();
    presenter_.invalidate();
    repaint = true;
  }
  if (resized != 0) {
    resized = 0;
    readSize();
    repaint = true;
  }
  servicing_ = false;
  // Repaint now: the program may be waiting for input that is not the
  // terminal's, with nothing else to draw for a while.
  if (repaint && taken_ && showsScreen_ && screen_ != nullptr) draw(*screen_);
}

void Terminal::draw(const Screen& screen) {
  frame_.clear();
  presenter_.frame(screen, frame_);
  if (!frame_.empty()) writeAll(fd_, frame_);
}

}  // namespace pivrak
