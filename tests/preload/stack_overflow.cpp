// Preloaded by the tests: a key Ctrl+\ (byte 0x1C) read from a terminal
// overflows the stack, in the program's own process and thread, as runaway
// recursion would.

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

volatile std::size_t depth = 0;

// Each frame holds a page that the compiler cannot fold away.
[[gnu::noinline]] void recurse() {
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  depth = depth + 1;
  if (depth != 0) recurse();  // until the stack is gone: depth never wraps
  page[1] = page[0];
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, std::size_t size) {
  using Read = ssize_t (*)(int, void*, std::size_t);
  static const auto next = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  const ssize_t got = next(fd, buffer, size);
  if (got > 0 && ::isatty(fd) == 1 &&
      std::memchr(buffer, 0x1c, static_cast<std::size_t>(got)) != nullptr) {
    recurse();
  }
  return got;
}
