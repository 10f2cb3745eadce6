// Preloaded by the tests: a terminal's device file cannot be opened, as
// where it is out of reach (a terminal of another user's, a container, a
// chroot). The program cannot open a description of its own then, neither
// by the name nor through /proc/self/fd, which checks the same permissions.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

bool terminalPath(const char* path) {
  return std::strncmp(path, "/dev/pts/", 9) == 0 || std::strncmp(path, "/dev/tty", 8) == 0;
}

bool namesATerminal(const char* path) {
  if (std::strncmp(path, "/proc/", 6) == 0 || std::strncmp(path, "/dev/fd/", 8) == 0) {
    // A link to an open file: where it leads.
    char target[256] = {};
    return ::readlink(path, target, sizeof target - 1) > 0 && terminalPath(target);
  }
  return terminalPath(path);
}

using Open = int (*)(const char*, int, ...);

int openUnlessTerminal(const char* name, const char* path, int flags, mode_t mode) {
  if (namesATerminal(path)) {
    errno = EACCES;
    return -1;
  }
  const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
  return next(path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openUnlessTerminal("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openUnlessTerminal("open64", path, flags, mode);
}
