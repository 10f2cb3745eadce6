#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "console/program_end.h"
#include "platform/posix/crash_restore.h"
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
  restore_.reserve(crashrestore::capacity);
  if (screenModes_.valid()) crashrestore::setScreenOutput(writer_->fd(), writer_->nonBlocking());
  signals::install();
  readSize();
  take();
}

Terminal::~Terminal() { giveBack(); }

void Terminal::take() {
  screenModes_.takeRaw();
  keysModes_.takeRaw();
}

void Terminal::giveBack() {
  if (!held()) return;
  if (drawsScreen()) {
    frame_.clear();
    presenter_.frame(*screen_, frame_);  // what was written reaches the terminal
    presenter_.leave(*screen_, frame_);
    prepareRestore();
    try {
      writeFrame(frame_);
    } catch (const ProgramEnd&) {
      // The terminal is gone; only the modes are left to give back.
    }
  }
  screenModes_.giveBack(true);
  keysModes_.giveBack(true);
  // For good: from now on signals act as they would have without us.
  signals::uninstall();
  screenModes_ = {};
  keysModes_ = {};
  screen_ = nullptr;
  // A termination that came while the terminals were given back.
  if (const int signal = signals::takeEvents().termination; signal != 0) signals::endBy(signal);
}

void Terminal::endBy(int signal, const std::string_view* unsent) {
  // Also in the middle of a stop's give-back, with the modes given back.
  const bool drew = drawsScreen() || (unsent != nullptr && screen_ != nullptr);
  keysModes_.giveBack(false);
  std::string_view rest;
  std::size_t leaveAt = 0;
  if (drew) {
    if (unsent != nullptr) {
      lastBytes_.assign(*unsent);
    } else {
      lastBytes_.clear();
      presenter_.frame(*screen_, lastBytes_);
    }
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
    const OutputModesBack outputBack(found);
    if (writeAfterTheEnd(writer_->fd(), writer_->nonBlocking(), rest,
                         asSent ? &outputBack : nullptr)) {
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

bool Terminal::giveBackForStop(std::string_view* unsent) {
  keysModes_.giveBack(false);
  if (!drawsScreen()) {
    screenModes_.giveBack(false);
    return false;
  }
  if (unsent != nullptr) {
    // A write under way ends here: its rest goes out with the give-back.
    stopBytes_.assign(*unsent);
    *unsent = {};
  } else {
    stopBytes_.clear();
    presenter_.frame(*screen_, stopBytes_);
  }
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
  bool resized = false;
  try {
    resized = writeForStop(stopBytes_);
  } catch (const ProgramEnd&) {
    screenModes_.giveBack(false);  // the terminal went away: the modes still go back
    throw;
  }
  screenModes_.giveBack(false);
  return resized;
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
  if (!held()) return;
  // Repaint now: the program may be waiting for input that is not the
  // terminal's, with nothing else to draw for a while.
  if (actOnSignals(nullptr) && drawsScreen()) draw(*screen_);
}

bool Terminal::actOnSignals(std::string_view* unsent) {
  bool drawAnew = false;
  for (signals::Events events = signals::takeEvents(); events.any();
       events = signals::takeEvents()) {
    if (events.termination != 0) endBy(events.termination, unsent);
    if (events.stop) {
      // A resize while the give-back was written is acted on below; the
      // continue that ends the stop is told by the next look.
      events.resized = giveBackForStop(unsent) || events.resized;
      signals::stopNow();
      events.continued = false;
    }
    if (events.continued) {
      // Whatever ran meanwhile may have changed the modes and the screen.
      take();
      discardKeys();
      readSize();
      presenter_.invalidate();
      drawAnew = true;
    }
    if (events.resized) {
      readSize();
      drawAnew = true;
    }
  }
  return drawAnew;
}

void Terminal::draw(const Screen& screen) {
  do {
    frame_.clear();
    presenter_.frame(screen, frame_);
    if (frame_.empty()) return;
    prepareRestore();
  } while (writeFrame(frame_) && drawsScreen());
}

void Terminal::prepareRestore() {
  restore_.clear();
  presenter_.restore(*screen_, restore_);
  crashrestore::prepare(restore_);
  restoredRow_ = screen_->cursorRow();
  restoredColumn_ = screen_->cursorColumn();
}

bool Terminal::writeFrame(std::string_view bytes) {
  using Written = OutputWriter::Written;
  bool drawAnew = false;
  for (Written result = writer_->write(bytes); result != Written::all;
       result = writer_->write(bytes)) {
    drawAnew = actOnSignals(&bytes) || drawAnew;
    // SIGXFSZ comes with EFBIG: the signal, acted on above, ends the run.
    if (result == Written::gone) throw ProgramEnd{};
  }
  return drawAnew;
}

bool Terminal::writeForStop(std::string_view bytes) {
  using Written = OutputWriter::Written;
  bool resized = false;
  for (Written result = writer_->write(bytes); result != Written::all;
       result = writer_->write(bytes)) {
    // A termination cannot wait with the stop. The stop itself is in hand,
    // and the continue that ends it is told again once it is taken.
    const signals::Events events = signals::takeEvents();
    if (events.termination != 0) endBy(events.termination, &bytes);
    resized = resized || events.resized;
    if (result == Written::gone) throw ProgramEnd{};
  }
  return resized;
}

}  // namespace pivrak
