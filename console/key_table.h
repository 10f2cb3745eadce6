#pragma once
// The keys without a character, as the PC keyboard reports them: one table
// for every front door. The terminal's decoder names a key from its escape
// sequence, a console from its virtual-key code, a browser from its key
// code; all of them turn the key and its modifiers into the game's key text
// here, so a key means the same on every platform.

#include <cstdint>
#include <optional>

#include "console/text_value.h"

namespace pivrak {

// clang-format off
enum class PcKey : std::uint8_t {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pageUp, left, right, end, down, pageDown, insert, del,
  begin,    // keypad 5 without Num Lock
  backTab,  // Shift+Tab
};
// clang-format on

// Modifier bits, as xterm counts them in its parameter m (m - 1).
enum KeyModifier : unsigned { shiftKey = 1, altKey = 2, ctrlKey = 4, metaKey = 8 };

// The key text {0, scan code} of a key with its modifiers (Meta counts as
// Alt; the PC reports one modifier, Alt before Ctrl before Shift), or
// nothing where the PC keyboard reports the combination only on its
// enhanced interface: such keys are dropped.
std::optional<TextValue> pcKeyText(PcKey key, unsigned modifiers);

// The scan code of Alt with a letter, a digit, '-' or '=' (either case), 0
// for any other character.
std::uint8_t altScanCode(std::uint8_t character);

// The two kinds of key text.
TextValue characterKey(std::uint8_t code);
TextValue scanKey(std::uint8_t scanCode);

}  // namespace pivrak
