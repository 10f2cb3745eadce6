// Preloaded by the tests: every other call of tcsetattr() fails with EINTR
// and changes nothing, as a signal during a drain on a slow line would make
// it. The program must try again.

#include <dlfcn.h>
#include <termios.h>

#include <cerrno>

extern "C" int tcsetattr(int fd, int when, const termios* modes) {
  using SetAttributes = int (*)(int, int, const termios*);
  static const auto next = reinterpret_cast<SetAttributes>(::dlsym(RTLD_NEXT, "tcsetattr"));
  static bool failNext = true;
  if (failNext) {
    failNext = false;
    errno = EINTR;
    return -1;
  }
  failNext = true;
  return next(fd, when, modes);
}
