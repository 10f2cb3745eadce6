// Preloaded by the tests: the program finds no /proc/self/fd, as on a
// system without /proc, and ttyname_r names a terminal by its device number
// alone, as the BSDs' does: in a mount namespace with a devpts instance of
// its own, that name may open another terminal of the same number.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

bool hidden(const char* path) { return std::strncmp(path, "/proc/self/fd/", 14) == 0; }

using Open = int (*)(const char*, int, ...);

int openUnlessHidden(const char* name, const char* path, int flags, va_list arguments) {
  const mode_t mode =
      (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  if (hidden(path)) {
    errno = ENOENT;
    return -1;
  }
  const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
  return next(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = openUnlessHidden("open", path, flags, arguments);
  va_end(arguments);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = openUnlessHidden("open64", path, flags, arguments);
  va_end(arguments);
  return fd;
}

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size) {
  if (hidden(path)) {
    errno = ENOENT;
    return -1;
  }
  using Readlink = ssize_t (*)(const char*, char*, size_t);
  return reinterpret_cast<Readlink>(::dlsym(RTLD_NEXT, "readlink"))(path, buffer, size);
}

extern "C" int ttyname_r(int fd, char* name, size_t size) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return errno;
  // Unix 98 pseudo-terminals: majors 136 to 143, 256 minors each.
  const unsigned major = ::major(file.st_rdev);
  if (!S_ISCHR(file.st_mode) || major < 136 || major > 143) return ENOTTY;
  const unsigned number = (major - 136) * 256 + ::minor(file.st_rdev);
  const int length = std::snprintf(name, size, "/dev/pts/%u", number);
  return length > 0 && static_cast<size_t>(length) < size ? 0 : ERANGE;
}
