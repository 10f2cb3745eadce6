// Preloaded by the tests: every write of more than one byte waits first,
// and may write only part of what it was given, as a slow terminal or pipe
// would take it. The one-byte writes of the signal handlers' wake-up pipe
// pass at once. Set by the environment:
//   PIVRAK_SLOW_WRITE_MS     the wait before each write (default 1000)
//   PIVRAK_SLOW_WRITE_MS_FILE  a file whose number, read at each write, is the
//                            wait instead, so that a test can slow down one
//                            part of a run alone
//   PIVRAK_SLOW_WRITE_BYTES  the most that one write takes (default: all)
//   PIVRAK_SLOW_WRITE_MARK   a file that gets a "b" when a wait begins and an
//                            "e" when it ends, so that a test can tell that
//                            the program is about to write
// The wait runs to its end whatever signals come: it stands for the time
// between a program's last look at its signals and the write itself.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "preload_settings.h"

namespace {

void note(const char* mark, char what) {
  if (mark == nullptr) return;
  const int file = ::open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(file, &what, 1);  // one byte: passes
  ::close(file);
}

// The wait that the file names, or fallback where it names none.
long delayFrom(const char* path, long fallback) {
  if (path == nullptr) return fallback;
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return fallback;
  char text[16] = {};
  const ssize_t got = ::read(file, text, sizeof text - 1);
  ::close(file);
  return got > 0 ? std::strtol(text, nullptr, 10) : fallback;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, std::size_t size) {
  using Write = ssize_t (*)(int, const void*, std::size_t);
  static const auto next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  static const long delay = preload::setting("PIVRAK_SLOW_WRITE_MS", 1000);
  static const long most = preload::setting("PIVRAK_SLOW_WRITE_BYTES", 0);
  static const char* const mark = std::getenv("PIVRAK_SLOW_WRITE_MARK");
  static const char* const delayFile = std::getenv("PIVRAK_SLOW_WRITE_MS_FILE");
  if (size <= 1) return next(fd, buffer, size);
  const int saved = errno;
  note(mark, 'b');
  preload::waitUntilDone(delayFrom(delayFile, delay));
  note(mark, 'e');
  errno = saved;
  if (most > 0 && size > static_cast<std::size_t>(most)) size = static_cast<std::size_t>(most);
  return next(fd, buffer, size);
}
