// Preloaded by the tests: every allocation of 64 KiB or more fails, as it
// would when memory runs out. Small ones still succeed, so that the program
// can report the failure. Uses glibc's own entry points underneath.

#include <cerrno>
#include <cstddef>

#include "glibc_allocator.h"

namespace {
constexpr std::size_t largest = std::size_t{64} * 1024 - 1;

bool tooLarge(std::size_t size) {
  if (size <= largest) return false;
  errno = ENOMEM;
  return true;
}
}  // namespace

extern "C" void* malloc(std::size_t size) { return tooLarge(size) ? nullptr : __libc_malloc(size); }

extern "C" void* calloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > largest / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* old, std::size_t size) {
  return tooLarge(size) ? nullptr : __libc_realloc(old, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return tooLarge(size) ? nullptr : __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (tooLarge(size)) return ENOMEM;
  *out = __libc_memalign(alignment, size);
  return *out == nullptr ? ENOMEM : 0;
}
