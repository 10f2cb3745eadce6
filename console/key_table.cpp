#include "console/key_table.h"

#include <string>

namespace pivrak {

namespace {

// The scan codes of a key alone, with Shift, with Ctrl and with Alt; 0 where
// the PC keyboard reports the combination only on its enhanced interface.
struct ScanCodes {
  std::uint8_t plain, shifted, control, alternate;
};

ScanCodes scanCodesOf(PcKey key) {
  if (key <= PcKey::f10) {
    const auto i = static_cast<std::uint8_t>(key);
    return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
            static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
  }
  // clang-format off
  switch (key) {
    case PcKey::home:     return {71, 71, 119, 0};
    case PcKey::up:       return {72, 72, 0, 0};
    case PcKey::pageUp:   return {73, 73, 132, 0};
    case PcKey::left:     return {75, 75, 115, 0};
    case PcKey::right:    return {77, 77, 116, 0};
    case PcKey::end:      return {79, 79, 117, 0};
    case PcKey::down:     return {80, 80, 0, 0};
    case PcKey::pageDown: return {81, 81, 118, 0};
    case PcKey::insert:   return {82, 82, 0, 0};
    case PcKey::del:      return {83, 83, 0, 0};
    case PcKey::backTab:  return {15, 15, 0, 0};
    default:              return {0, 0, 0, 0};  // F11, F12, begin
  }
  // clang-format on
}

}  // namespace

std::optional<TextValue> pcKeyText(PcKey key, unsigned modifiers) {
  if ((modifiers & metaKey) != 0) modifiers |= altKey;
  const ScanCodes codes = scanCodesOf(key);
  const std::uint8_t code = (modifiers & altKey) != 0     ? codes.alternate
                            : (modifiers & ctrlKey) != 0  ? codes.control
                            : (modifiers & shiftKey) != 0 ? codes.shifted
                                                          : codes.plain;
  if (code == 0) return std::nullopt;
  return scanKey(code);
}

std::uint8_t altScanCode(std::uint8_t character) {
  static constexpr const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t rowStarts[] = {16, 30, 44};
  if (character >= 'A' && character <= 'Z') {
    character = static_cast<std::uint8_t>(character - 'A' + 'a');
  }
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; rows[row][i] != '\0'; ++i) {
      if (static_cast<std::uint8_t>(rows[row][i]) == character) {
        return static_cast<std::uint8_t>(rowStarts[row] + i);
      }
    }
  }
  if (character >= '1' && character <= '9') return static_cast<std::uint8_t>(120 + character - '1');
  if (character == '0') return 129;
  if (character == '-') return 130;
  if (character == '=') return 131;
  return 0;
}

TextValue characterKey(std::uint8_t code) { return TextValue::ofCode(code); }

TextValue scanKey(std::uint8_t scanCode) {
  return TextValue(std::string{'\0', static_cast<char>(scanCode)});
}

}  // namespace pivrak
