// Preloaded by the tests: signalfd() fails, as on a system that has none.
// The program must then take a stop through its handler, as it does on
// every system but Linux.

#include <sys/signalfd.h>

#include <cerrno>

extern "C" int signalfd(int, const sigset_t*, int) {
  errno = ENOSYS;
  return -1;
}
