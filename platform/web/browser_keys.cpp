#include "platform/web/browser_keys.h"

#include <optional>

#include "console/code_page_437.h"
#include "console/key_table.h"

namespace pivrak {

namespace {

// A key the event names rather than types: a PC key without a character,
// one whose character the key text only names (Enter, Tab, Backspace, Esc),
// or Pause/Break.
struct NamedKey {
  enum class Kind : std::uint8_t { pc, character, pause };
  std::string_view code;
  Kind kind;
  PcKey key = PcKey::f1;
  std::uint8_t character = 0;
};

constexpr NamedKey pc(std::string_view code, PcKey key) { return {code, NamedKey::Kind::pc, key}; }
constexpr NamedKey character(std::string_view code, std::uint8_t value) {
  return {code, NamedKey::Kind::character, PcKey::f1, value};
}

// clang-format off
constexpr NamedKey namedKeys[] = {
    pc("F1", PcKey::f1), pc("F2", PcKey::f2), pc("F3", PcKey::f3), pc("F4", PcKey::f4),
    pc("F5", PcKey::f5), pc("F6", PcKey::f6), pc("F7", PcKey::f7), pc("F8", PcKey::f8),
    pc("F9", PcKey::f9), pc("F10", PcKey::f10), pc("F11", PcKey::f11), pc("F12", PcKey::f12),
    pc("Home", PcKey::home), pc("ArrowUp", PcKey::up), pc("PageUp", PcKey::pageUp),
    pc("ArrowLeft", PcKey::left), pc("ArrowRight", PcKey::right), pc("End", PcKey::end),
    pc("ArrowDown", PcKey::down), pc("PageDown", PcKey::pageDown),
    pc("Insert", PcKey::insert), pc("Delete", PcKey::del),
    // The keypad without Num Lock: the key names the movement, the code the
    // digit (with Num Lock the key is the digit, a character).
    pc("Numpad7", PcKey::home), pc("Numpad8", PcKey::up), pc("Numpad9", PcKey::pageUp),
    pc("Numpad4", PcKey::left), pc("Numpad5", PcKey::begin), pc("Numpad6", PcKey::right),
    pc("Numpad1", PcKey::end), pc("Numpad2", PcKey::down), pc("Numpad3", PcKey::pageDown),
    pc("Numpad0", PcKey::insert), pc("NumpadDecimal", PcKey::del),
    character("Enter", 13), character("NumpadEnter", 13), character("Tab", 9),
    character("Backspace", 8), character("Escape", 27),
    {"Pause", NamedKey::Kind::pause},
};
// clang-format on

const NamedKey* findNamed(std::string_view name) {
  for (const NamedKey& named : namedKeys) {
    if (named.code == name) return &named;
  }
  return nullptr;
}

// The one Unicode character that a UTF-8 text holds, if it holds exactly one.
std::optional<char32_t> singleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (text.size() != length) return std::nullopt;
  if (length == 1) return lead;
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  }
  return value;
}

// Ctrl with a character, as a terminal sends it: the control code of a
// letter and of @ [ \ ] ^ _ and the blank, Backspace's code for ?, the
// character itself otherwise.
char32_t withControl(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')) return c & 0x1Fu;
  if (c == ' ') return 0;
  if (c == '?') return 8;
  return c;
}

KeyResult typed(char32_t c, unsigned modifiers) {
  if ((modifiers & ctrlKey) != 0) c = withControl(c);
  std::optional<std::uint8_t> code;
  if (c < 32) {
    code = static_cast<std::uint8_t>(c);
  } else {
    code = cp437OfUnicode(c);
  }
  if (!code) return KeyResult::dropped();
  if ((modifiers & altKey) == 0) return KeyResult::of(KeyCode::ofCharacter(*code));
  // Alt with a character: the PC reports letters, digits, - and = only.
  const std::uint8_t scanCode = *code < 0x80 ? altScanCode(*code) : 0;
  if (scanCode == 0) return KeyResult::dropped();
  return KeyResult::of(KeyCode::ofScan(scanCode));
}

KeyResult named(const NamedKey& key, unsigned modifiers) {
  switch (key.kind) {
    case NamedKey::Kind::pause:
      // Ctrl+Break is not a key; Pause alone is the PC's own business.
      return KeyResult::noKey();
    case NamedKey::Kind::character:
      if (key.character == 9 && (modifiers & shiftKey) != 0) {
        return KeyResult::of(pcKeyCode(PcKey::backTab, modifiers & ~unsigned{shiftKey}));
      }
      // Alt with Enter, Tab, Backspace or Esc: enhanced keys only.
      if ((modifiers & altKey) != 0) return KeyResult::dropped();
      return KeyResult::of(KeyCode::ofCharacter(key.character));
    case NamedKey::Kind::pc: return KeyResult::of(pcKeyCode(key.key, modifiers));
  }
  return KeyResult::dropped();
}

}  // namespace

KeyResult browserKey(std::string_view key, std::string_view code, unsigned modifiers) {
  // AltGr makes the character; it is not Ctrl and Alt to the game.
  if ((modifiers & altGraphKey) != 0) modifiers &= ~unsigned{ctrlKey | altKey};
  modifiers &= shiftKey | ctrlKey | altKey;
  if (const auto c = singleCharacter(key)) return typed(*c, modifiers);
  // The physical key first; the key's own name where the code is missing
  // (virtual keyboards) or unknown.
  const NamedKey* named = findNamed(code);
  if (named == nullptr) named = findNamed(key);
  if (named == nullptr) return KeyResult::dropped();
  return pivrak::named(*named, modifiers);
}

std::string browserKeyCodes() {
  std::string codes;
  for (const NamedKey& named : namedKeys) {
    if (!codes.empty()) codes += ' ';
    codes += named.code;
  }
  return codes;
}

}  // namespace pivrak
