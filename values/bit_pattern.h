#pragma once
// A value's bits read as another type of the same size. std::bit_cast where
// every standard library has it; some (libc++ 13) do not yet, so this is the
// one form the code uses.

#include <cstring>
#include <type_traits>

namespace pivrak {

template <typename To, typename From>
To bitPattern(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to{};
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace pivrak
