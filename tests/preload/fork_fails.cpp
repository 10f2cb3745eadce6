// Preloaded by the tests: no process can be made, as when RLIMIT_NPROC is
// reached or memory runs out. The program must then do without a child.

#include <sys/types.h>

#include <cerrno>

extern "C" pid_t fork() {
  errno = EAGAIN;
  return -1;
}
