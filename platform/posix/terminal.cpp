#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <utility>

#include "console/program_end.h"
#include "platform/posix/last_writer.h"
#include "platform/posix/signals.h"

namespace pivrak {

namespace {

// CAN: ends an escape sequence that was cut short.
constexpr char cancelSequence = '\x18';

bool sameDevice(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

// A flag that is true for as long as the guard lives.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void ignoreBrokenPipe() {
  struct sigaction old {};
  if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    ::signal(SIGPIPE, SIG_IGN);
  }
}

Terminal::Terminal(OutputWriter* screen, int keysFd) : writer_(screen), keysFd_(keysFd) {
  if (screen != nullptr) screenModes_ = TerminalModes(screen->streamFd(), 0, true);
  if (keysFd >= 0 && !(screenModes_.valid() && sameDevice(screenModes_.fd(), keysFd))) {
    keysModes_ = TerminalModes(keysFd, 1, false);
  }
  if (!screenModes_.valid() && !keysModes_.valid()) return;
  // Every frame fits without allocating: the report of memory run out
  // draws as any other screen, and the give-back always goes out.
  frame_.reserve(Presenter::largestFrame);
  stopBytes_.reserve(256);
  lastBytes_.reserve(256);
  restore_.reserve(signals::restoreCapacity);
  if (screenModes_.valid()) signals::setScreenOutput(writer_->fd(), writer_->nonBlocking());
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
    prepareRestore();
    try {
      write(frame_);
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

void Terminal::endBy(int signal) {
  // Also in the middle of a stop's give-back.
  const bool drew = drawsScreen() || (writing_ && screen_ != nullptr);
  keysModes_.giveBack(false);
  std::string_view rest;
  std::size_t leaveAt = 0;
  if (drew) {
    lastBytes_.assign(unsent_);
    if (!writing_) presenter_.frame(*screen_, lastBytes_);
    leaveAt = lastBytes_.size();
    presenter_.leave(*screen_, lastBytes_);
    rest = lastBytes_;
    writer_->writeAtOnce(rest);
  }
  if (!rest.empty()) {
    // The modes go back now, but where the terminal's output processing
    // would change what is left, that stays off until it has gone out.
    const termios& found = screenModes_.found();
    const bool asSent = outputAlters(found, rest);
    if (asSent) {
      screenModes_.giveBackAllButOutput();
    } else {
      screenModes_.giveBack(false);
    }
    if (writeAfterTheEnd(writer_->fd(), writer_->nonBlocking(), rest, asSent ? &found : nullptr)) {
      screenModes_.handOver();  // where asSent, the child puts the output's modes back
    } else {
      // Nobody to finish the frame: as much as the terminal takes in the
      // time we would have waited for the writer; where the frame's rest
      // does not all go, a CAN for the sequence that it would have ended,
      // then the give-back bytes.
      const timespec deadline = addNanoseconds(
          monotonicNow(),
          std::chrono::duration_cast<std::chrono::nanoseconds>(lastWriterHeadStart).count());
      if (!writer_->writeUntil(rest, deadline) && rest.size() > lastBytes_.size() - leaveAt) {
        lastBytes_.replace(0, leaveAt, 1, cancelSequence);
        rest = lastBytes_;
        writer_->writeUntil(rest, deadline);
      }
    }
  }
  screenModes_.giveBack(false);
  signals::endBy(signal);
}

void Terminal::giveBackForStop() {
  keysModes_.giveBack(false);
  if (!drawsScreen()) {
    screenModes_.giveBack(false);
    return;
  }
  stopBytes_.assign(unsent_);
  unsent_ = {};  // a write under way ends here: its rest is in stopBytes_
  if (!writing_) presenter_.frame(*screen_, stopBytes_);
  presenter_.leave(*screen_, stopBytes_);
  prepareRestore();
  // The modes go back at once, for a terminal that is not reading may take
  // the bytes only much later; where its output processing would change
  // them, that stays off until they have gone out.
  if (outputAlters(screenModes_.found(), stopBytes_)) {
    screenModes_.giveBackAllButOutput();
  } else {
    screenModes_.giveBack(false);
  }
  try {
    write(stopBytes_);
  } catch (const ProgramEnd&) {
    screenModes_.giveBack(false);  // the terminal went away: the modes still go back
    throw;
  }
  screenModes_.giveBack(false);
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
  if (!drawsScreen()) return;
  draw(screen);
  // A hidden cursor's moves are not drawn, but a crash puts it back there.
  if (screen.cursorRow() != restoredRow_ || screen.cursorColumn() != restoredColumn_) {
    prepareRestore();
  }
}

void Terminal::discardKeys() const {
  if (keysFd_ >= 0) ::tcflush(keysFd_, TCIFLUSH);
}

void Terminal::service() {
  if (!installed_) return;
  if (servicing_) {
    // Within a stop's give-back, which waits for the terminal: a
    // termination cannot wait with it; the rest is looked at after.
    if (signals::takeWoken()) {
      lookAgain_ = true;
      if (const int signal = signals::termination(); signal != 0) endBy(signal);
    }
    return;
  }
  while (signals::takeWoken() || std::exchange(lookAgain_, false)) actOnSignals();
  // Repaint now: the program may be waiting for input that is not the
  // terminal's, with nothing else to draw for a while. Not in the middle of
  // a write: the next present draws it all.
  if (repaint_ && !writing_) {
    repaint_ = false;
    if (drawsScreen()) draw(*screen_);
  }
}

void Terminal::actOnSignals() {
  const Raised servicing(servicing_);
  if (const int signal = signals::termination(); signal != 0) endBy(signal);
  if (signals::stopWanted()) {
    giveBackForStop();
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
}

void Terminal::draw(const Screen& screen) {
  frame_.clear();
  presenter_.frame(screen, frame_);
  if (frame_.empty()) return;
  prepareRestore();
  write(frame_);
}

void Terminal::prepareRestore() {
  restore_.clear();
  presenter_.restore(*screen_, restore_);
  signals::prepareRestore(restore_);
  restoredRow_ = screen_->cursorRow();
  restoredColumn_ = screen_->cursorColumn();
}

void Terminal::write(std::string_view bytes) {
  struct Writing {
    Terminal& terminal;
    explicit Writing(Terminal& t) : terminal(t) { terminal.writing_ = true; }
    ~Writing() {
      terminal.writing_ = false;
      terminal.unsent_ = {};
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
  } writing(*this);
  unsent_ = bytes;
  writer_->writeAll(unsent_, this);
}

}  // namespace pivrak
