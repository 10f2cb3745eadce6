// Preloaded by the tests: no pipe can be opened, as when no descriptors are
// left, and a wait with no timeout (pselect) begins late, so that a signal
// that comes between a program's last look at its signals and the wait
// lands in that gap. Set by the environment:
//   PIVRAK_LATE_WAIT_MS    how late the wait begins (default 500)
//   PIVRAK_LATE_WAIT_MARK  a file made when the gap begins
//   PIVRAK_PIPES_OPEN      1: pipes open as usual, only the wait is late
// The gap runs to its end whatever signals come.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "preload_settings.h"

namespace {

bool pipesOpen() { return preload::setting("PIVRAK_PIPES_OPEN", 0) == 1; }

}  // namespace

extern "C" int pipe(int* ends) {
  if (pipesOpen()) {
    using Pipe = int (*)(int*);
    return reinterpret_cast<Pipe>(::dlsym(RTLD_NEXT, "pipe"))(ends);
  }
  errno = EMFILE;
  return -1;
}

extern "C" int pipe2(int* ends, int flags) {
  if (pipesOpen()) {
    using Pipe2 = int (*)(int*, int);
    return reinterpret_cast<Pipe2>(::dlsym(RTLD_NEXT, "pipe2"))(ends, flags);
  }
  errno = EMFILE;
  return -1;
}

extern "C" int pselect(int count, fd_set* readSet, fd_set* writeSet, fd_set* errorSet,
                       const timespec* timeout, const sigset_t* mask) {
  using Pselect = int (*)(int, fd_set*, fd_set*, fd_set*, const timespec*, const sigset_t*);
  static const auto next = reinterpret_cast<Pselect>(::dlsym(RTLD_NEXT, "pselect"));
  static const long late = preload::setting("PIVRAK_LATE_WAIT_MS", 500);
  static const char* const mark = std::getenv("PIVRAK_LATE_WAIT_MARK");
  if (timeout == nullptr) {
    if (mark != nullptr) {
      const int made = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (made >= 0) ::close(made);
    }
    preload::waitUntilDone(late);
  }
  return next(count, readSet, writeSet, errorSet, timeout, mask);
}
