#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "platform/posix/crash_restore.h"
#include "platform/posix/same_terminal.h"
#include "platform/posix/waiting.h"
#include "platform/posix/writer_left_behind.h"

namespace pivrak {

namespace {

// CAN: ends an escape sequence that was cut short.
constexpr char cancelSequence = '\x18';

}  // namespace

void ignoreBrokenPipe() {
  struct sigaction old {};
  if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    ::signal(SIGPIPE, SIG_IGN);
  }
}

Terminal::Terminal(OutputWriter* screen, int keysFd) : writer_(screen), keysFd_(keysFd) {
  if (screen != nullptr) screenModes_ = TerminalModes(screen->streamFd(), 0, true);
  if (keysFd >= 0 && !(screenModes_.valid() && sameTerminal(screenModes_.fd(), keysFd))) {
    keysModes_ = TerminalModes(keysFd, 1, false);
  }
  if (!held()) return;
  // Every frame fits without allocating: the report of memory run out
  // draws as any other screen, and the give-back always goes out.
  frame_.reserve(Presenter::largestFrame);
  stopBytes_.reserve(256);
  lastBytes_.reserve(256);
  restore_.reserve(crashrestore::capacity);
  if (screenModes_.valid()) crashrestore::setScreenOutput(writer_->fd(), writer_->nonBlocking());
}

void Terminal::take() {
  screenModes_.takeRaw();
  keysModes_.takeRaw();
}

void Terminal::takeAgain() {
  take();
  discardKeys();
  readSize();
  presenter_.invalidate();
}

void Terminal::readSize() {
  winsize size{};
  if (screenModes_.valid() && ::ioctl(screenModes_.fd(), TIOCGWINSZ, &size) == 0 &&
      size.ws_row > 0 && size.ws_col > 0) {
    presenter_.resize(size.ws_row, size.ws_col);
  }
}

void Terminal::discardKeys() const {
  if (keysFd_ >= 0) ::tcflush(keysFd_, TCIFLUSH);
}

std::string_view Terminal::frame() {
  frame_.clear();
  presenter_.frame(*screen_, frame_);
  if (!frame_.empty()) prepareRestore();
  return frame_;
}

void Terminal::followCursor() {
  if (screen_->cursorRow() != restoredRow_ || screen_->cursorColumn() != restoredColumn_) {
    prepareRestore();
  }
}

std::string_view Terminal::leave() {
  makeLastBytes(frame_, nullptr);
  prepareRestore();
  return frame_;
}

std::size_t Terminal::makeLastBytes(std::string& bytes, const std::string_view* unsent) {
  if (unsent != nullptr) {
    bytes.assign(*unsent);
  } else {
    bytes.clear();
    presenter_.frame(*screen_, bytes);  // what was written reaches the terminal
  }
  const std::size_t giveBackAt = bytes.size();
  presenter_.leave(*screen_, bytes);
  return giveBackAt;
}

void Terminal::giveBackModes() {
  screenModes_.giveBack(true);
  keysModes_.giveBack(true);
  screenModes_ = {};
  keysModes_ = {};
  screen_ = nullptr;
}

void Terminal::giveBackForTermination(const std::string_view* unsent) {
  // Also in the middle of a stop's give-back, with the modes given back.
  const bool drew = drawsScreen() || (unsent != nullptr && screen_ != nullptr);
  keysModes_.giveBack(false);
  std::string_view rest;
  std::size_t leaveAt = 0;
  if (drew) {
    leaveAt = makeLastBytes(lastBytes_, unsent);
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
          std::chrono::duration_cast<std::chrono::nanoseconds>(writerLeftBehindHeadStart).count());
      if (!writer_->writeUntil(rest, deadline) && rest.size() > lastBytes_.size() - leaveAt) {
        lastBytes_.replace(0, leaveAt, 1, cancelSequence);
        rest = lastBytes_;
        writer_->writeUntil(rest, deadline);
      }
    }
  }
  screenModes_.giveBack(false);
}

std::string_view Terminal::giveBackForStop(std::string_view* unsent) {
  keysModes_.giveBack(false);
  if (!drawsScreen()) {
    screenModes_.giveBack(false);
    return {};
  }
  makeLastBytes(stopBytes_, unsent);
  if (unsent != nullptr) *unsent = {};
  prepareRestore();
  // The modes go back at once, for a terminal that is not reading may take
  // the bytes only much later; where its output processing would change
  // them, that stays off until they have gone out.
  if (outputAlters(screenModes_.found(), stopBytes_)) {
    screenModes_.giveBackAllButOutput();
  } else {
    screenModes_.giveBack(false);
  }
  return stopBytes_;
}

void Terminal::stopWritten() { screenModes_.giveBack(false); }

void Terminal::prepareRestore() {
  restore_.clear();
  presenter_.restore(*screen_, restore_);
  crashrestore::prepare(restore_);
  restoredRow_ = screen_->cursorRow();
  restoredColumn_ = screen_->cursorColumn();
}

}  // namespace pivrak
