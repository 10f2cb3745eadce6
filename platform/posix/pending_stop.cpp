#include "platform/posix/pending_stop.h"

#if defined(__linux__)

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/descriptor_place.h"

namespace pivrak::signals::pendingstop {

namespace {

int stopFd = -1;

sigset_t stopOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

}  // namespace

bool open() {
  if (stopFd >= 0) return true;
  struct sigaction current {};
  if (::sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
  const sigset_t stop = stopOnly();
  const int fd = placedForSelect(::signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC));
  if (fd < 0) return false;
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  stopFd = fd;
  return true;
}

void close() {
  if (stopFd < 0) return;
  ::close(stopFd);
  stopFd = -1;
  const sigset_t stop = stopOnly();
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

int fd() { return stopFd; }

bool pending() {
  sigset_t set;
  return ::sigpending(&set) == 0 && sigismember(&set, SIGTSTP) == 1;
}

void take() {
  const sigset_t stop = stopOnly();
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until continued
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
}

void lend(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // As the other recording handlers: a continue waits for it to end.
  action.sa_mask = stopOnly();
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = 0;  // no SA_RESTART: the call returns to act on the stop
  ::sigaction(SIGTSTP, &action, nullptr);
  const sigset_t stop = stopOnly();
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

void reclaim() {
  // Blocked first: from here a stop waits, and none reaches the handler.
  const sigset_t stop = stopOnly();
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTSTP, &action, nullptr);
}

}  // namespace pivrak::signals::pendingstop

#else

namespace pivrak::signals::pendingstop {

bool open() { return false; }
void close() {}
int fd() { return -1; }
bool pending() { return false; }
void take() {}
void lend(void (*)(int)) {}
void reclaim() {}

}  // namespace pivrak::signals::pendingstop

#endif
