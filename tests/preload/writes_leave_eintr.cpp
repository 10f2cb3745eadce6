// Preloaded by the tests: every write that succeeds leaves errno EINTR, as
// a call before it may have left it: only a failed call sets errno, so a
// program must look at it only after a failure.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" ssize_t write(int fd, const void* buffer, std::size_t size) {
  using Write = ssize_t (*)(int, const void*, std::size_t);
  static const auto next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  const ssize_t written = next(fd, buffer, size);
  if (written >= 0) errno = EINTR;
  return written;
}
