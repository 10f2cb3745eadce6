// Preloaded by the tests: every other read() of standard input fails and
// reads nothing, by turns with EINTR and with EAGAIN, as a signal or a wait
// that answered too early would make it. The program must read again.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" ssize_t read(int fd, void* buffer, std::size_t size) {
  using Read = ssize_t (*)(int, void*, std::size_t);
  static const auto next = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  static unsigned calls = 0;
  if (fd == STDIN_FILENO) {
    const unsigned call = calls++;
    if (call % 2 == 0) {
      errno = call % 4 == 0 ? EINTR : EAGAIN;
      return -1;
    }
  }
  return next(fd, buffer, size);
}
