#include "platform/windows/console_key_map.h"

#include <optional>

#include "console/code_page_437.h"
#include "console/key_table.h"

namespace pivrak {

namespace {

constexpr DWORD altKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD ctrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

KeyResult characterKeyOf(std::uint8_t code) { return KeyResult::of(KeyCode::ofCharacter(code)); }
KeyResult scanKeyOf(std::uint8_t scanCode) { return KeyResult::of(KeyCode::ofScan(scanCode)); }
KeyResult droppedKey() { return KeyResult::dropped(); }
KeyResult noKey() { return KeyResult::noKey(); }

unsigned modifiersOf(DWORD state) {
  unsigned modifiers = 0;
  if ((state & SHIFT_PRESSED) != 0) modifiers |= shiftKey;
  if ((state & ctrlKeys) != 0) modifiers |= ctrlKey;
  if ((state & altKeys) != 0) modifiers |= altKey;
  return modifiers;
}

bool isModifier(WORD vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

// The keys without a character that the shared table knows.
std::optional<PcKey> pcKeyOf(WORD vk) {
  if (vk >= VK_F1 && vk <= VK_F12) return static_cast<PcKey>(vk - VK_F1);
  switch (vk) {
    case VK_HOME: return PcKey::home;
    case VK_UP: return PcKey::up;
    case VK_PRIOR: return PcKey::pageUp;
    case VK_LEFT: return PcKey::left;
    case VK_RIGHT: return PcKey::right;
    case VK_END: return PcKey::end;
    case VK_DOWN: return PcKey::down;
    case VK_NEXT: return PcKey::pageDown;
    case VK_INSERT: return PcKey::insert;
    case VK_DELETE: return PcKey::del;
    case VK_CLEAR: return PcKey::begin;  // keypad 5 without Num Lock
    default: return std::nullopt;
  }
}

// The digit of a keypad key, with Num Lock on or off; -1 for any other key.
// The grey cursor keys (enhanced) are not the keypad.
int keypadDigit(WORD vk, DWORD state) {
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return vk - VK_NUMPAD0;
  if ((state & ENHANCED_KEY) != 0) return -1;
  switch (vk) {
    case VK_INSERT: return 0;
    case VK_END: return 1;
    case VK_DOWN: return 2;
    case VK_NEXT: return 3;
    case VK_LEFT: return 4;
    case VK_CLEAR: return 5;
    case VK_RIGHT: return 6;
    case VK_HOME: return 7;
    case VK_UP: return 8;
    case VK_PRIOR: return 9;
    default: return -1;
  }
}

// The character that Alt is pressed with, as the key table names it: the
// layout's letter or digit, '-' or '='; 0 for any other key.
std::uint8_t altCharacterOf(WORD vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<std::uint8_t>(vk);
  if (vk == VK_OEM_MINUS) return '-';
  if (vk == VK_OEM_PLUS) return '=';
  return 0;
}

KeyResult characterOf(char32_t character) {
  if (character < 32 || character == 127) {
    return characterKeyOf(static_cast<std::uint8_t>(character));
  }
  const std::optional<std::uint8_t> code = cp437OfUnicode(character);
  return code ? characterKeyOf(*code) : droppedKey();
}

}  // namespace

KeyResult ConsoleKeyMap::translate(const KEY_EVENT_RECORD& record) {
  if (record.bKeyDown != FALSE) return translateDown(record);
  if (record.wVirtualKeyCode != VK_MENU || !composing_) return noKey();
  // The release of Alt ends a composition. The console's own composed
  // character, in this record, follows its code page: the PC's is the code.
  const unsigned code = composed_;
  composing_ = false;
  composed_ = 0;
  if (code == 0) return noKey();
  return characterKeyOf(static_cast<std::uint8_t>(code));
}

void ConsoleKeyMap::reset() {
  composing_ = false;
  composed_ = 0;
  highSurrogate_ = 0;
}

KeyResult ConsoleKeyMap::translateDown(const KEY_EVENT_RECORD& record) {
  const WORD vk = record.wVirtualKeyCode;
  const DWORD state = record.dwControlKeyState;
  const wchar_t unit = record.uChar.UnicodeChar;
  const bool alt = (state & altKeys) != 0;
  const bool ctrl = (state & ctrlKeys) != 0;

  if (vk == VK_CANCEL) return noKey();  // Ctrl+Break: removed, the poll goes on
  if (isModifier(vk)) return noKey();   // Alt repeats while it is held down

  if (alt && !ctrl) {
    if (const int digit = keypadDigit(vk, state); digit >= 0) {
      composing_ = true;
      const unsigned repeats = record.wRepeatCount > 0 ? record.wRepeatCount : 1U;
      for (unsigned i = 0; i < repeats; ++i) {
        composed_ = (composed_ * 10 + static_cast<unsigned>(digit)) % 256;
      }
      return noKey();
    }
  }
  composing_ = false;
  composed_ = 0;

  if (const std::optional<PcKey> key = pcKeyOf(vk)) {
    return KeyResult::of(pcKeyCode(*key, modifiersOf(state)));
  }
  const unsigned modifiers = modifiersOf(state);
  if (vk == VK_TAB && modifiers != 0) return KeyResult::of(pcKeyCode(PcKey::backTab, modifiers));

  // A character outside the basic plane comes as two records.
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
    return noKey();
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    const wchar_t high = highSurrogate_;
    highSurrogate_ = 0;
    if (high == 0) return droppedKey();
    return characterOf(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
                       (static_cast<char32_t>(unit) - 0xDC00));
  }
  highSurrogate_ = 0;

  // Ctrl+Alt with a character is AltGr; without one it is Alt, which the PC
  // puts before Ctrl.
  if (alt && (!ctrl || unit == 0)) {
    const std::uint8_t character = altCharacterOf(vk);
    if (const std::uint8_t scanCode = altScanCode(character); scanCode != 0) {
      return scanKeyOf(scanCode);
    }
    return unit != 0 || character != 0 ? droppedKey() : noKey();
  }
  if (unit == 0) {
    if (ctrl && vk == '2') return scanKeyOf(3);  // Ctrl+@
    return noKey();                              // Pause, Print Screen, the menu key and the like
  }
  return characterOf(unit);
}

}  // namespace pivrak
