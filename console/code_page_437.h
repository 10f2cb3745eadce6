#pragma once
// Code page 437: the PC's character set, which the screen cells and the keys
// use. Unicode is what the terminal speaks.

#include <cstdint>
#include <optional>

namespace pivrak {

// The Unicode character that code page 437 shows for a code (0 -> U+0000,
// 1..31 -> the CP437 graphic symbols, 127 -> U+2302).
char32_t unicodeOfCp437(std::uint8_t code);

// The code page 437 code of a Unicode character, if it has one: 32..126 for
// ASCII, 128..255 for the upper half. The graphic symbols of 1..31 and 127
// are not given back, since those codes are control characters as keys.
std::optional<std::uint8_t> cp437OfUnicode(char32_t character);

}  // namespace pivrak
