/*
 * Moves a terminal between the modes read at construction and raw modes derived from them. The
 * saved modes stay unchanged afterwards, so raw mode can be taken again and every way back starts
 * from the same state. The crash slot is armed before the modes change and, in a full give-back,
 * disarmed only after they are restored. Giving back all but the output leaves the terminal taken,
 * so giveBack or handOver has to follow.
 */
#include "platform/posix/terminal_modes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/crash_restore.h"
#include "platform/posix/signal_wait.h"

namespace pivrak {

namespace {

void setModes(int fd, const termios& modes) {
  while (::tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

// After the output written so far has gone out, unless a signal comes
// first, wherever it lands: the drain waits on a descriptor number of our
// own, which a handler closes (signals::beginBlockingCall). False when the
// modes were not set.
bool setModesDrained(int fd, const termios& modes) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (own < 0) return false;
  bool set = false;
  if (signals::beginBlockingCall(own)) set = ::tcsetattr(own, TCSADRAIN, &modes) == 0;
  // Closed here only when endBlockingCall says so: a handler may already have closed the number.
  if (signals::endBlockingCall()) ::close(own);
  return set;
}

}  // namespace

termios rawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  // Without ICANON these two govern read: it returns as soon as one byte is there, with no timer.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

bool outputAlters(const termios& modes, std::string_view bytes) {
  if ((modes.c_oflag & OPOST) == 0) return false;
  const tcflag_t flags = modes.c_oflag;
  // Leans towards true: with ONLCR "a\n" counts and "a\r" does not, but under ONOCR any carriage
  // return counts, though only one at column 0 is dropped.
  return std::any_of(bytes.begin(), bytes.end(), [flags](char byte) {
#ifdef OLCUC
    if ((flags & OLCUC) != 0 && byte >= 'a' && byte <= 'z') return true;
#endif
#if defined(TABDLY) && defined(TAB3)
    if ((flags & TABDLY) == TAB3 && byte == '\t') return true;  // tabs as spaces
#endif
    return (byte == '\r' && (flags & (OCRNL | ONOCR)) != 0) ||
           (byte == '\n' && (flags & (ONLCR | ONLRET)) != 0);
  });
}

TerminalModes::TerminalModes(int fd, int slot, bool showsScreen)
    : fd_(fd), slot_(slot), showsScreen_(showsScreen) {
  int result = 0;
  while ((result = ::tcgetattr(fd_, &saved_)) != 0 && errno == EINTR) {
  }
  valid_ = result == 0;
}

void TerminalModes::takeRaw() {
  if (!valid_) return;
  crashrestore::arm(slot_, *this, showsScreen_);
  // TCSANOW, not TCSAFLUSH: keys typed ahead of the start stay queued.
  setModes(fd_, rawModes(saved_));
  taken_ = true;
}

void TerminalModes::putBack() const { ::tcsetattr(fd_, TCSANOW, &saved_); }

void OutputModesBack::afterWrite(int fd) const {
  termios now{};
  if (::tcgetattr(fd, &now) != 0) return;
  // If OPOST | ONLCR was found, only exactly ONLCR still matches here. Just the output flags are
  // then replaced, so other modes changed meanwhile survive.
  if (now.c_oflag != (found_.c_oflag & ~static_cast<tcflag_t>(OPOST))) return;
  now.c_oflag = found_.c_oflag;
  ::tcsetattr(fd, TCSANOW, &now);
}

void TerminalModes::giveBack(bool drain) {
  if (!taken_) return;
  taken_ = false;
  // A drain that fails or is cut short falls back to setting the modes at once.
  if (!drain || !setModesDrained(fd_, saved_)) setModes(fd_, saved_);
  crashrestore::disarm(slot_);
}

void TerminalModes::giveBackAllButOutput() {
  if (!taken_) return;
  termios modes = saved_;
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  setModes(fd_, modes);
}

void TerminalModes::handOver() {
  taken_ = false;
  crashrestore::disarm(slot_);
}

}  // namespace pivrak
