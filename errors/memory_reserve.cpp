#include "errors/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace pivrak {

namespace {

// Enough for the exception, the error and the report's frames.
constexpr std::size_t reserveSize = std::size_t{32} * 1024;

void* reserve = nullptr;

void handBackReserve() {
  // Once: a failure after this one throws as it always would.
  std::set_new_handler(nullptr);
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool takeMemoryReserve() {
  if (reserve != nullptr) return true;  // taken already, and not handed back
  reserve = std::malloc(reserveSize);
  if (reserve == nullptr) return false;
  std::set_new_handler(handBackReserve);
  return true;
}

}  // namespace pivrak
