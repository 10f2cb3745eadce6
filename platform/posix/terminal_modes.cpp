#include "platform/posix/terminal_modes.h"

#include <cerrno>

#include "platform/posix/signals.h"

namespace pivrak {

namespace {

void setModes(int fd, int when, const termios& modes) {
  while (::tcsetattr(fd, when, &modes) != 0 && errno == EINTR) {
    when = TCSANOW;  // a signal cut the drain short: no more waiting for it
  }
}

}  // namespace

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

TerminalModes::TerminalModes(int fd, int slot, bool showsScreen)
    : fd_(fd), slot_(slot), showsScreen_(showsScreen) {
  int result = 0;
  while ((result = ::tcgetattr(fd_, &saved_)) != 0 && errno == EINTR) {
  }
  valid_ = result == 0;
}

void TerminalModes::takeRaw() {
  if (!valid_) return;
  signals::armEmergency(slot_, fd_, saved_, showsScreen_);
  // TCSANOW, not TCSAFLUSH: keys typed ahead of the start stay queued.
  setModes(fd_, TCSANOW, rawModes(saved_));
  taken_ = true;
}

void TerminalModes::giveBack(bool drain) {
  if (!taken_) return;
  taken_ = false;
  setModes(fd_, drain ? TCSADRAIN : TCSANOW, saved_);
  signals::disarmEmergency(slot_);
}

}  // namespace pivrak
