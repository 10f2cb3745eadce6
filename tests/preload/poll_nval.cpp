// Preloaded by the tests: poll() and ppoll() answer POLLNVAL for terminals,
// as macOS's poll() does for every device. The program must not depend on
// them to wait for keys.

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Marks every terminal as invalid; true when there was one.
bool markTerminals(pollfd* fds, nfds_t count) {
  bool any = false;
  for (nfds_t i = 0; i < count; ++i) {
    if (fds[i].fd >= 0 && ::isatty(fds[i].fd) == 1) {
      fds[i].revents = POLLNVAL;
      any = true;
    }
  }
  return any;
}

int countReady(const pollfd* fds, nfds_t count) {
  int ready = 0;
  for (nfds_t i = 0; i < count; ++i) ready += fds[i].revents != 0 ? 1 : 0;
  return ready;
}

}  // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  using Poll = int (*)(pollfd*, nfds_t, int);
  static const auto next = reinterpret_cast<Poll>(::dlsym(RTLD_NEXT, "poll"));
  for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
  if (markTerminals(fds, count)) return countReady(fds, count);
  return next(fds, count, timeout);
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  using Ppoll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
  static const auto next = reinterpret_cast<Ppoll>(::dlsym(RTLD_NEXT, "ppoll"));
  for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
  if (markTerminals(fds, count)) return countReady(fds, count);
  return next(fds, count, timeout, mask);
}
