#include "console/key_table.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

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

enum class Form : std::uint8_t {
  csiLetter,  // ESC [ final, ESC [ 1 ; m final
  csiNumber,  // ESC [ n ~, ESC [ n ; m ~; rxvt's finals ^ $ @ add modifiers
  ss3,        // ESC O final, ESC O m final, ESC O 1 ; m final
  linux,      // ESC [ [ final
};

struct Sequence {
  Form form;
  std::uint8_t number;  // csiNumber: the first parameter
  char final;
  PcKey key;
  unsigned modifiers;      // what the sequence itself stands for
  std::uint8_t character;  // not 0: the keypad in application mode, a plain character
};

constexpr Sequence key(Form form, char final, PcKey pcKey, unsigned modifiers = 0) {
  return {form, 0, final, pcKey, modifiers, 0};
}
constexpr Sequence numbered(std::uint8_t number, PcKey pcKey, unsigned modifiers = 0) {
  return {Form::csiNumber, number, '~', pcKey, modifiers, 0};
}
constexpr Sequence keypad(char final, std::uint8_t character) {
  return {Form::ss3, 0, final, PcKey::begin, 0, character};
}

// Every key sequence that the decoder knows, whichever terminal sends it.
// Anything else that is a well-formed sequence is dropped as one: ESC [ M
// too, st's Ctrl+Delete, with no mouse report's three bytes after it, since
// the program never turns mouse reporting on.
// clang-format off
constexpr Sequence sequences[] = {
    // Cursor keys: every terminal in normal cursor mode; xterm, VTE and tmux
    // add ;m for modifiers.
    key(Form::csiLetter, 'A', PcKey::up),
    key(Form::csiLetter, 'B', PcKey::down),
    key(Form::csiLetter, 'C', PcKey::right),
    key(Form::csiLetter, 'D', PcKey::left),
    // Home and End: xterm and VTE in normal cursor mode.
    key(Form::csiLetter, 'H', PcKey::home),
    key(Form::csiLetter, 'F', PcKey::end),
    // F1-F4 with modifiers: xterm, VTE, tmux (CSI 1;mP).
    key(Form::csiLetter, 'P', PcKey::f1),
    key(Form::csiLetter, 'Q', PcKey::f2),
    key(Form::csiLetter, 'R', PcKey::f3),
    key(Form::csiLetter, 'S', PcKey::f4),
    // Shift+Tab: every terminal but the Linux console.
    key(Form::csiLetter, 'Z', PcKey::backTab, shiftKey),
    // Shift with the cursor keys: rxvt.
    key(Form::csiLetter, 'a', PcKey::up, shiftKey),
    key(Form::csiLetter, 'b', PcKey::down, shiftKey),
    key(Form::csiLetter, 'c', PcKey::right, shiftKey),
    key(Form::csiLetter, 'd', PcKey::left, shiftKey),
    // Keypad 5: VTE (CSI E), the Linux console (CSI G).
    key(Form::csiLetter, 'E', PcKey::begin),
    key(Form::csiLetter, 'G', PcKey::begin),

    // Home and End: the Linux console, screen, tmux (vt220 Find and Select).
    numbered(1, PcKey::home),
    numbered(4, PcKey::end),
    // Editing keys: every terminal.
    numbered(2, PcKey::insert),
    numbered(3, PcKey::del),
    numbered(5, PcKey::pageUp),
    numbered(6, PcKey::pageDown),
    // Home and End: rxvt.
    numbered(7, PcKey::home),
    numbered(8, PcKey::end),
    // F1-F4: rxvt, xterm in vt220 mode.
    numbered(11, PcKey::f1),
    numbered(12, PcKey::f2),
    numbered(13, PcKey::f3),
    numbered(14, PcKey::f4),
    // F5-F12: every terminal but the Linux console's F5.
    numbered(15, PcKey::f5),
    numbered(17, PcKey::f6),
    numbered(18, PcKey::f7),
    numbered(19, PcKey::f8),
    numbered(20, PcKey::f9),
    numbered(21, PcKey::f10),
    numbered(23, PcKey::f11),
    numbered(24, PcKey::f12),
    // Shift+F3-F10: rxvt and the Linux console (their Shift+F1/F2 are F11/F12).
    numbered(25, PcKey::f3, shiftKey),
    numbered(26, PcKey::f4, shiftKey),
    numbered(28, PcKey::f5, shiftKey),
    numbered(29, PcKey::f6, shiftKey),
    numbered(31, PcKey::f7, shiftKey),
    numbered(32, PcKey::f8, shiftKey),
    numbered(33, PcKey::f9, shiftKey),
    numbered(34, PcKey::f10, shiftKey),

    // Cursor keys, Home and End in application cursor mode: xterm, VTE,
    // screen, tmux.
    key(Form::ss3, 'A', PcKey::up),
    key(Form::ss3, 'B', PcKey::down),
    key(Form::ss3, 'C', PcKey::right),
    key(Form::ss3, 'D', PcKey::left),
    key(Form::ss3, 'H', PcKey::home),
    key(Form::ss3, 'F', PcKey::end),
    // F1-F4 (PF1-PF4): xterm, VTE, screen, tmux; old xterm adds m (ESC O 5 P).
    key(Form::ss3, 'P', PcKey::f1),
    key(Form::ss3, 'Q', PcKey::f2),
    key(Form::ss3, 'R', PcKey::f3),
    key(Form::ss3, 'S', PcKey::f4),
    // Ctrl with the cursor keys: rxvt.
    key(Form::ss3, 'a', PcKey::up, ctrlKey),
    key(Form::ss3, 'b', PcKey::down, ctrlKey),
    key(Form::ss3, 'c', PcKey::right, ctrlKey),
    key(Form::ss3, 'd', PcKey::left, ctrlKey),
    // Keypad 5: xterm.
    key(Form::ss3, 'E', PcKey::begin),
    // The keypad in application mode: xterm, VTE, rxvt.
    keypad('M', 13), keypad('X', '='),
    keypad('j', '*'), keypad('k', '+'), keypad('l', ','), keypad('m', '-'),
    keypad('n', '.'), keypad('o', '/'),
    keypad('p', '0'), keypad('q', '1'), keypad('r', '2'), keypad('s', '3'), keypad('t', '4'),
    keypad('u', '5'), keypad('v', '6'), keypad('w', '7'), keypad('x', '8'), keypad('y', '9'),

    // F1-F5: the Linux console.
    key(Form::linux, 'A', PcKey::f1),
    key(Form::linux, 'B', PcKey::f2),
    key(Form::linux, 'C', PcKey::f3),
    key(Form::linux, 'D', PcKey::f4),
    key(Form::linux, 'E', PcKey::f5),
};
// clang-format on

// The rows by what finds them, laid out by the compiler: numbered keys by
// their number, the others by form and final byte. An entry is a row's
// number plus 1, 0 for none.
constexpr std::uint8_t firstFinal = 0x40;
constexpr std::size_t finalCount = 0x7F - firstFinal;
constexpr std::size_t numberCount = 35;
constexpr std::size_t formCount = static_cast<std::size_t>(Form::linux) + 1;

constexpr std::size_t positionOf(Form form, std::size_t number, std::uint8_t final) {
  if (form == Form::csiNumber) return number;
  return numberCount + static_cast<std::size_t>(form) * finalCount +
         static_cast<std::size_t>(final - firstFinal);
}

using SequenceIndex = std::array<std::uint8_t, numberCount + formCount * finalCount>;

constexpr std::size_t positionOf(const Sequence& row) {
  return positionOf(row.form, row.number, static_cast<std::uint8_t>(row.final));
}

constexpr SequenceIndex indexSequences() {
  SequenceIndex index{};
  for (std::size_t row = 0; row < std::size(sequences); ++row) {
    index.at(positionOf(sequences[row])) = static_cast<std::uint8_t>(row + 1);
  }
  return index;
}

constexpr SequenceIndex sequenceIndex = indexSequences();

// Each row where its lookup looks: a final byte, or a number, in range, and
// no later row for the same sequence that would hide it.
constexpr bool everyRowIsFound() {
  for (std::size_t row = 0; row < std::size(sequences); ++row) {
    const Sequence& sequence = sequences[row];
    const auto final = static_cast<std::uint8_t>(sequence.final);
    const bool inRange = sequence.form == Form::csiNumber
                             ? sequence.number < numberCount
                             : final >= firstFinal && final < firstFinal + finalCount;
    if (!inRange || sequenceIndex.at(positionOf(sequence)) != row + 1) return false;
  }
  return true;
}
static_assert(std::size(sequences) < 255 && everyRowIsFound(),
              "a row out of range, or two rows for one sequence");

const Sequence* found(std::size_t position) {
  const std::uint8_t entry = sequenceIndex[position];
  return entry == 0 ? nullptr : &sequences[entry - 1];
}

const Sequence* findFinal(Form form, std::uint8_t final) {
  if (final < firstFinal || final >= firstFinal + finalCount) return nullptr;
  return found(positionOf(form, 0, final));
}

const Sequence* findNumbered(int number) {
  if (number < 0 || number >= static_cast<int>(numberCount)) return nullptr;
  return found(positionOf(Form::csiNumber, static_cast<std::size_t>(number), 0));
}

KeyCode keyOf(const Sequence* sequence, unsigned modifiers) {
  if (sequence == nullptr) return {};
  modifiers |= sequence->modifiers;
  if (sequence->character != 0) {
    if ((modifiers & (altKey | ctrlKey)) != 0) return {};
    return KeyCode::ofCharacter(sequence->character);
  }
  return pcKeyCode(sequence->key, modifiers);
}

// xterm's modifier parameter, from 1 (none) to 16: m - 1 is a bit set; Meta
// counts as Alt.
std::optional<unsigned> modifiersOf(int m) {
  if (m < 1 || m > 16) return std::nullopt;
  auto bits = static_cast<unsigned>(m - 1);
  if ((bits & metaKey) != 0) bits |= altKey;
  return bits & (shiftKey | altKey | ctrlKey);
}

KeyCode csiKey(const SequenceParameters& parameters, std::uint8_t final, unsigned prefix) {
  const int count = parameters.count;
  const int first = parameters.values[0];
  const std::optional<unsigned> modifiers = modifiersOf(count == 2 ? parameters.values[1] : 1);
  if (!modifiers) return {};
  unsigned extra = 0;
  switch (final) {
    case '^': extra = ctrlKey; break;             // rxvt
    case '$': extra = shiftKey; break;            // rxvt
    case '@': extra = ctrlKey | shiftKey; break;  // rxvt
    case '~': break;
    default:
      // A letter final: its only number is 1, which stands before a modifier.
      if (count > 0 && first != 1) return {};
      return keyOf(findFinal(Form::csiLetter, final), *modifiers | prefix);
  }
  if (count == 0) return {};
  return keyOf(findNumbered(first), *modifiers | extra | prefix);
}

KeyCode ss3Key(const SequenceParameters& parameters, std::uint8_t final, unsigned prefix) {
  int m = 1;
  if (parameters.count == 1) {
    m = parameters.values[0];  // old xterm: ESC O m final
  } else if (parameters.count == 2) {
    if (parameters.values[0] != 1) return {};
    m = parameters.values[1];
  }
  const std::optional<unsigned> modifiers = modifiersOf(m);
  if (!modifiers) return {};
  return keyOf(findFinal(Form::ss3, final), *modifiers | prefix);
}

}  // namespace

KeyCode pcKeyCode(PcKey key, unsigned modifiers) {
  if ((modifiers & metaKey) != 0) modifiers |= altKey;
  const ScanCodes codes = scanCodesOf(key);
  const std::uint8_t code = (modifiers & altKey) != 0     ? codes.alternate
                            : (modifiers & ctrlKey) != 0  ? codes.control
                            : (modifiers & shiftKey) != 0 ? codes.shifted
                                                          : codes.plain;
  if (code == 0) return {};
  return KeyCode::ofScan(code);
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

const TextValue& keyText(KeyCode key) {
  // 256 characters, then 256 scan codes {0, scan code}, then the empty text.
  static const std::array<TextValue, 513> texts = [] {
    std::array<TextValue, 513> made;
    for (std::size_t code = 0; code < 256; ++code) {
      made[code] = TextValue::ofCode(static_cast<std::uint8_t>(code));
      const char scan[] = {'\0', static_cast<char>(code)};
      made[256 + code] = TextValue(std::string_view(scan, sizeof scan));
    }
    return made;
  }();
  switch (key.kind) {
    case KeyCode::Kind::character: return texts[key.code];
    case KeyCode::Kind::scan: return texts[256u + key.code];
    case KeyCode::Kind::none: break;
  }
  return texts[512];
}

KeyCode singleByteKey(std::uint8_t byte) {
  if (byte == 0) return KeyCode::ofScan(3);          // Ctrl+@, as the PC reports it
  if (byte == 0x7F) return KeyCode::ofCharacter(8);  // Backspace
  return KeyCode::ofCharacter(byte);
}

KeyCode sequenceKey(SequenceIntroducer introducer, const SequenceParameters& parameters,
                    std::uint8_t final, unsigned modifiers) {
  switch (introducer) {
    case SequenceIntroducer::csi: return csiKey(parameters, final, modifiers);
    case SequenceIntroducer::ss3: return ss3Key(parameters, final, modifiers);
    case SequenceIntroducer::linuxFunction:
      if (parameters.count != 0) return {};
      return keyOf(findFinal(Form::linux, final), modifiers);
  }
  return {};
}

}  // namespace pivrak
