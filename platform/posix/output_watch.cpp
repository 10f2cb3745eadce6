#include "platform/posix/output_watch.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/epoll.h>
#endif

#include "errors/program_end.h"
#include "platform/posix/descriptor_place.h"
#include "platform/posix/same_terminal.h"

namespace pivrak {

namespace {

// The terminal's changes, apart from whether text waits there: each new
// byte and a hang-up make the set readable once (edge-triggered), text
// that stays unread does not. -1 where that cannot be had.
int watchChanges(int terminal) {
#if defined(__linux__)
  const int set = placedForSelect(::epoll_create1(EPOLL_CLOEXEC));
  if (set < 0) return -1;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLET;  // a hang-up is always reported
  if (::epoll_ctl(set, EPOLL_CTL_ADD, terminal, &event) != 0) {
    ::close(set);
    return -1;
  }
  return set;
#else
  (void)terminal;
  return -1;
#endif
}

// Takes the change that made the set readable, so that it is readable
// again only at the next one.
void takeChange(int set) {
#if defined(__linux__)
  epoll_event event{};
  ::epoll_wait(set, &event, 1, 0);
#else
  (void)set;
#endif
}

}  // namespace

OutputWatch::OutputWatch(int outputFd, int keysFd) {
  struct stat output {};
  if (outputFd < 0 || outputFd >= FD_SETSIZE || ::fstat(outputFd, &output) != 0) return;
  if (::isatty(outputFd) == 1) {
    if (sameTerminal(outputFd, keysFd)) return;  // the keys' own wait sees its hang-up
    terminal_ = true;
    hangUps_ = watchChanges(outputFd);
  } else if (!S_ISFIFO(output.st_mode) || (::fcntl(outputFd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
    return;
  }
  fd_ = outputFd;
  armed_ = hangUps_ < 0;
}

OutputWatch::~OutputWatch() {
  if (hangUps_ >= 0) ::close(hangUps_);
}

void OutputWatch::look() {
  if (hangUps_ >= 0) takeChange(hangUps_);
  // A pipe's writing end turns readable only when its reader has gone; a
  // terminal that hung up answers no more requests, not even whether it is
  // one.
  if (!terminal_ || ::isatty(fd_) != 1) throw ProgramEnd{};
  armed_ = false;
}

}  // namespace pivrak
