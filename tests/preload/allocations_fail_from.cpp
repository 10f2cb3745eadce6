// Preloaded by the tests: every allocation from the Nth onward fails, as
// when memory runs out for good at one moment of a run. Counted over
// malloc, calloc, realloc and the aligned allocations alike (operator new
// comes through malloc). Set by the environment:
//   PIVRAK_FAIL_ALLOCATION_FROM  N, counted from 1; unset or 0: none fails
//   PIVRAK_ALLOCATION_COUNT      a file that gets, at exit, how many
//                                allocations the run asked for
// Uses glibc's own entry points underneath.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "glibc_allocator.h"
#include "preload_settings.h"

namespace {

std::atomic<long> asked{0};

// Counts one allocation; true when it must fail.
bool fails() {
  static const long from = preload::setting("PIVRAK_FAIL_ALLOCATION_FROM", 0);
  const long number = ++asked;
  if (from <= 0 || number < from) return false;
  errno = ENOMEM;
  return true;
}

// The count, written with no allocation of its own.
__attribute__((destructor)) void writeCount() {
  const char* path = std::getenv("PIVRAK_ALLOCATION_COUNT");
  if (path == nullptr) return;
  char digits[24];
  std::size_t size = 0;
  for (long value = asked; size == 0 || value != 0; value /= 10) {
    digits[sizeof digits - 1 - size++] = static_cast<char>('0' + value % 10);
  }
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(file, digits + sizeof digits - size, size);
  ::close(file);
}

}  // namespace

extern "C" void* malloc(std::size_t size) { return fails() ? nullptr : __libc_malloc(size); }

extern "C" void* calloc(std::size_t count, std::size_t size) {
  return fails() ? nullptr : __libc_calloc(count, size);
}

extern "C" void* realloc(void* old, std::size_t size) {
  // A release (size 0) is no allocation.
  if (old != nullptr && size == 0) return __libc_realloc(old, size);
  return fails() ? nullptr : __libc_realloc(old, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return fails() ? nullptr : __libc_memalign(alignment, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) {
  return fails() ? nullptr : __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (fails()) return ENOMEM;
  *out = __libc_memalign(alignment, size);
  return *out == nullptr ? ENOMEM : 0;
}
