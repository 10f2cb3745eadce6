#include "console/key_decoder.h"

#include <optional>
#include <string>

#include "console/code_page_437.h"

namespace pivrak {

namespace {

constexpr std::uint8_t escapeByte = 0x1B;

// Modifier bits as xterm counts them in its parameter m (m - 1).
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4, meta = 8 };

// clang-format off
enum class Key : std::uint8_t {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pageUp, left, right, end, down, pageDown, insert, del,
  begin,      // keypad 5 without Num Lock
  backTab,    // Shift+Tab
  character,  // a keypad key in application mode: a plain character
};
// clang-format on

// The scan codes of a key alone, with Shift, with Ctrl and with Alt; 0 where
// the PC keyboard reports the combination only on its enhanced interface.
struct ScanCodes {
  std::uint8_t plain, shifted, control, alternate;
};

ScanCodes scanCodesOf(Key key) {
  const auto index = static_cast<unsigned>(key);
  if (key <= Key::f10) {
    const auto i = static_cast<std::uint8_t>(index);
    return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
            static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
  }
  // clang-format off
  switch (key) {
    case Key::home:     return {71, 71, 119, 0};
    case Key::up:       return {72, 72, 0, 0};
    case Key::pageUp:   return {73, 73, 132, 0};
    case Key::left:     return {75, 75, 115, 0};
    case Key::right:    return {77, 77, 116, 0};
    case Key::end:      return {79, 79, 117, 0};
    case Key::down:     return {80, 80, 0, 0};
    case Key::pageDown: return {81, 81, 118, 0};
    case Key::insert:   return {82, 82, 0, 0};
    case Key::del:      return {83, 83, 0, 0};
    case Key::backTab:  return {15, 15, 0, 0};
    default:            return {0, 0, 0, 0};  // F11, F12, begin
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
  Key key;
  unsigned modifiers;      // what the sequence itself stands for
  std::uint8_t character;  // Key::character: its code
};

// Every key sequence that the decoder knows, whichever terminal sends it.
// Anything else that is a well-formed sequence is dropped as one.
// clang-format off
constexpr Sequence sequences[] = {
    // Cursor keys: every terminal in normal cursor mode; xterm, VTE and tmux
    // add ;m for modifiers.
    {Form::csiLetter, 0, 'A', Key::up, 0, 0},
    {Form::csiLetter, 0, 'B', Key::down, 0, 0},
    {Form::csiLetter, 0, 'C', Key::right, 0, 0},
    {Form::csiLetter, 0, 'D', Key::left, 0, 0},
    // Home and End: xterm and VTE in normal cursor mode.
    {Form::csiLetter, 0, 'H', Key::home, 0, 0},
    {Form::csiLetter, 0, 'F', Key::end, 0, 0},
    // F1-F4 with modifiers: xterm, VTE, tmux (CSI 1;mP).
    {Form::csiLetter, 0, 'P', Key::f1, 0, 0},
    {Form::csiLetter, 0, 'Q', Key::f2, 0, 0},
    {Form::csiLetter, 0, 'R', Key::f3, 0, 0},
    {Form::csiLetter, 0, 'S', Key::f4, 0, 0},
    // Shift+Tab: every terminal but the Linux console.
    {Form::csiLetter, 0, 'Z', Key::backTab, shift, 0},
    // Shift with the cursor keys: rxvt.
    {Form::csiLetter, 0, 'a', Key::up, shift, 0},
    {Form::csiLetter, 0, 'b', Key::down, shift, 0},
    {Form::csiLetter, 0, 'c', Key::right, shift, 0},
    {Form::csiLetter, 0, 'd', Key::left, shift, 0},
    // Keypad 5: VTE (CSI E), the Linux console (CSI G).
    {Form::csiLetter, 0, 'E', Key::begin, 0, 0},
    {Form::csiLetter, 0, 'G', Key::begin, 0, 0},

    // Home and End: the Linux console, screen, tmux (vt220 Find and Select).
    {Form::csiNumber, 1, '~', Key::home, 0, 0},
    {Form::csiNumber, 4, '~', Key::end, 0, 0},
    // Editing keys: every terminal.
    {Form::csiNumber, 2, '~', Key::insert, 0, 0},
    {Form::csiNumber, 3, '~', Key::del, 0, 0},
    {Form::csiNumber, 5, '~', Key::pageUp, 0, 0},
    {Form::csiNumber, 6, '~', Key::pageDown, 0, 0},
    // Home and End: rxvt.
    {Form::csiNumber, 7, '~', Key::home, 0, 0},
    {Form::csiNumber, 8, '~', Key::end, 0, 0},
    // F1-F4: rxvt, xterm in vt220 mode.
    {Form::csiNumber, 11, '~', Key::f1, 0, 0},
    {Form::csiNumber, 12, '~', Key::f2, 0, 0},
    {Form::csiNumber, 13, '~', Key::f3, 0, 0},
    {Form::csiNumber, 14, '~', Key::f4, 0, 0},
    // F5-F12: every terminal but the Linux console's F5.
    {Form::csiNumber, 15, '~', Key::f5, 0, 0},
    {Form::csiNumber, 17, '~', Key::f6, 0, 0},
    {Form::csiNumber, 18, '~', Key::f7, 0, 0},
    {Form::csiNumber, 19, '~', Key::f8, 0, 0},
    {Form::csiNumber, 20, '~', Key::f9, 0, 0},
    {Form::csiNumber, 21, '~', Key::f10, 0, 0},
    {Form::csiNumber, 23, '~', Key::f11, 0, 0},
    {Form::csiNumber, 24, '~', Key::f12, 0, 0},
    // Shift+F3-F10: rxvt and the Linux console (their Shift+F1/F2 are F11/F12).
    {Form::csiNumber, 25, '~', Key::f3, shift, 0},
    {Form::csiNumber, 26, '~', Key::f4, shift, 0},
    {Form::csiNumber, 28, '~', Key::f5, shift, 0},
    {Form::csiNumber, 29, '~', Key::f6, shift, 0},
    {Form::csiNumber, 31, '~', Key::f7, shift, 0},
    {Form::csiNumber, 32, '~', Key::f8, shift, 0},
    {Form::csiNumber, 33, '~', Key::f9, shift, 0},
    {Form::csiNumber, 34, '~', Key::f10, shift, 0},

    // Cursor keys, Home and End in application cursor mode: xterm, VTE,
    // screen, tmux.
    {Form::ss3, 0, 'A', Key::up, 0, 0},
    {Form::ss3, 0, 'B', Key::down, 0, 0},
    {Form::ss3, 0, 'C', Key::right, 0, 0},
    {Form::ss3, 0, 'D', Key::left, 0, 0},
    {Form::ss3, 0, 'H', Key::home, 0, 0},
    {Form::ss3, 0, 'F', Key::end, 0, 0},
    // F1-F4 (PF1-PF4): xterm, VTE, screen, tmux; old xterm adds m (ESC O 5 P).
    {Form::ss3, 0, 'P', Key::f1, 0, 0},
    {Form::ss3, 0, 'Q', Key::f2, 0, 0},
    {Form::ss3, 0, 'R', Key::f3, 0, 0},
    {Form::ss3, 0, 'S', Key::f4, 0, 0},
    // Ctrl with the cursor keys: rxvt.
    {Form::ss3, 0, 'a', Key::up, ctrl, 0},
    {Form::ss3, 0, 'b', Key::down, ctrl, 0},
    {Form::ss3, 0, 'c', Key::right, ctrl, 0},
    {Form::ss3, 0, 'd', Key::left, ctrl, 0},
    // Keypad 5: xterm.
    {Form::ss3, 0, 'E', Key::begin, 0, 0},
    // The keypad in application mode: xterm, VTE, rxvt.
    {Form::ss3, 0, 'M', Key::character, 0, 13},
    {Form::ss3, 0, 'X', Key::character, 0, '='},
    {Form::ss3, 0, 'j', Key::character, 0, '*'},
    {Form::ss3, 0, 'k', Key::character, 0, '+'},
    {Form::ss3, 0, 'l', Key::character, 0, ','},
    {Form::ss3, 0, 'm', Key::character, 0, '-'},
    {Form::ss3, 0, 'n', Key::character, 0, '.'},
    {Form::ss3, 0, 'o', Key::character, 0, '/'},
    {Form::ss3, 0, 'p', Key::character, 0, '0'},
    {Form::ss3, 0, 'q', Key::character, 0, '1'},
    {Form::ss3, 0, 'r', Key::character, 0, '2'},
    {Form::ss3, 0, 's', Key::character, 0, '3'},
    {Form::ss3, 0, 't', Key::character, 0, '4'},
    {Form::ss3, 0, 'u', Key::character, 0, '5'},
    {Form::ss3, 0, 'v', Key::character, 0, '6'},
    {Form::ss3, 0, 'w', Key::character, 0, '7'},
    {Form::ss3, 0, 'x', Key::character, 0, '8'},
    {Form::ss3, 0, 'y', Key::character, 0, '9'},

    // F1-F5: the Linux console.
    {Form::linux, 0, 'A', Key::f1, 0, 0},
    {Form::linux, 0, 'B', Key::f2, 0, 0},
    {Form::linux, 0, 'C', Key::f3, 0, 0},
    {Form::linux, 0, 'D', Key::f4, 0, 0},
    {Form::linux, 0, 'E', Key::f5, 0, 0},
};
// clang-format on

const Sequence* findSequence(Form form, int number, std::uint8_t final) {
  for (const Sequence& sequence : sequences) {
    if (sequence.form == form && sequence.number == number &&
        static_cast<std::uint8_t>(sequence.final) == final) {
      return &sequence;
    }
  }
  return nullptr;
}

TextValue characterKey(std::uint8_t code) {
  return TextValue(std::string(1, static_cast<char>(code)));
}

TextValue scanKey(std::uint8_t scanCode) {
  return TextValue(std::string{'\0', static_cast<char>(scanCode)});
}

std::optional<TextValue> keyOf(const Sequence* sequence, unsigned modifiers) {
  if (sequence == nullptr) return std::nullopt;
  modifiers |= sequence->modifiers;
  if (sequence->key == Key::character) {
    if ((modifiers & (alt | ctrl)) != 0) return std::nullopt;
    return characterKey(sequence->character);
  }
  // The PC reports one modifier: Alt before Ctrl, Ctrl before Shift.
  const ScanCodes codes = scanCodesOf(sequence->key);
  const std::uint8_t code = (modifiers & alt) != 0     ? codes.alternate
                            : (modifiers & ctrl) != 0  ? codes.control
                            : (modifiers & shift) != 0 ? codes.shifted
                                                       : codes.plain;
  if (code == 0) return std::nullopt;
  return scanKey(code);
}

// Up to two numeric parameters; private markers, sub-parameters,
// intermediates, empty or oversized numbers make the sequence unknown.
struct Parameters {
  int count = 0;
  int values[2] = {0, 0};
};

std::optional<Parameters> parseParameters(const std::uint8_t* bytes, std::size_t length) {
  Parameters parameters;
  if (length == 0) return parameters;
  std::size_t digits = 0;
  int value = 0;
  for (std::size_t i = 0; i <= length; ++i) {
    if (i == length || bytes[i] == ';') {
      if (digits == 0 || parameters.count == 2) return std::nullopt;
      parameters.values[parameters.count++] = value;
      digits = 0;
      value = 0;
    } else if (bytes[i] >= '0' && bytes[i] <= '9') {
      if (++digits > 4) return std::nullopt;
      value = value * 10 + (bytes[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// xterm's modifier parameter: m - 1 is a bit set; Meta counts as Alt.
std::optional<unsigned> modifiersOf(int m) {
  if (m < 1 || m > 16) return std::nullopt;
  auto bits = static_cast<unsigned>(m - 1);
  if ((bits & meta) != 0) bits |= alt;
  return bits & (shift | alt | ctrl);
}

std::optional<TextValue> csiKey(const std::uint8_t* body, std::size_t length, std::uint8_t final,
                                unsigned prefix) {
  const std::optional<Parameters> parameters = parseParameters(body, length);
  if (!parameters) return std::nullopt;
  const int count = parameters->count;
  const int first = parameters->values[0];
  const int m = count == 2 ? parameters->values[1] : 1;
  const std::optional<unsigned> modifiers = modifiersOf(m);
  if (!modifiers) return std::nullopt;
  unsigned extra = 0;
  switch (final) {
    case '^': extra = ctrl; break;          // rxvt
    case '$': extra = shift; break;         // rxvt
    case '@': extra = ctrl | shift; break;  // rxvt
    case '~': break;
    default:
      if (count > 0 && first != 1) return std::nullopt;
      return keyOf(findSequence(Form::csiLetter, 0, final), *modifiers | prefix);
  }
  if (count == 0) return std::nullopt;
  return keyOf(findSequence(Form::csiNumber, first, '~'), *modifiers | extra | prefix);
}

std::optional<TextValue> ss3Key(const std::uint8_t* body, std::size_t length, std::uint8_t final,
                                unsigned prefix) {
  const std::optional<Parameters> parameters = parseParameters(body, length);
  if (!parameters) return std::nullopt;
  int m = 1;
  if (parameters->count == 1) {
    m = parameters->values[0];
  } else if (parameters->count == 2) {
    if (parameters->values[0] != 1) return std::nullopt;
    m = parameters->values[1];
  }
  const std::optional<unsigned> modifiers = modifiersOf(m);
  if (!modifiers) return std::nullopt;
  return keyOf(findSequence(Form::ss3, 0, final), *modifiers | prefix);
}

// Alt with a letter, a digit, '-' or '=' (ESC and the character).
std::uint8_t altScanCode(std::uint8_t byte) {
  static constexpr const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t rowStarts[] = {16, 30, 44};
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<std::uint8_t>(byte - 'A' + 'a');
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; rows[row][i] != '\0'; ++i) {
      if (static_cast<std::uint8_t>(rows[row][i]) == byte) {
        return static_cast<std::uint8_t>(rowStarts[row] + i);
      }
    }
  }
  if (byte >= '1' && byte <= '9') return static_cast<std::uint8_t>(120 + byte - '1');
  if (byte == '0') return 129;
  if (byte == '-') return 130;
  if (byte == '=') return 131;
  return 0;
}

bool isFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

constexpr std::uint8_t altO = 24;

}  // namespace

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::ground: decodeFresh(byte); break;
    case State::escape: escape(byte); break;
    case State::escapeEscape: escapeEscape(byte); break;
    case State::csi: csi(byte); break;
    case State::linuxFunction: linuxFunction(byte); break;
    case State::ss3: ss3(byte); break;
    case State::utf8: utf8(byte); break;
    case State::mouse: mouse(byte); break;
  }
}

void KeyDecoder::expire() {
  switch (state_) {
    case State::ground: return;
    case State::escape: emitCode(escapeByte); break;
    case State::ss3:
      // ESC O alone is Alt+O; after ESC ESC it is nothing the PC reports.
      if (bodyLength_ == 0 && !alt_) {
        emitScan(altO);
      } else {
        emitDropped();
      }
      break;
    default: emitDropped(); break;
  }
  finish();
}

bool KeyDecoder::partial() const { return state_ != State::ground; }

bool KeyDecoder::next(Result& result) {
  if (results_.empty()) return false;
  result = std::move(results_.front());
  results_.pop_front();
  return true;
}

void KeyDecoder::reset() {
  finish();
  results_.clear();
}

void KeyDecoder::decodeFresh(std::uint8_t byte) {
  if (byte == 0) {
    emitScan(3);  // Ctrl+@, as the PC reports it
  } else if (byte == escapeByte) {
    state_ = State::escape;
    length_ = 1;
  } else if (byte == 0x7F) {
    emitCode(8);  // Backspace
  } else if (byte < 0x80) {
    emitCode(byte);
  } else if (!startUtf8(byte, false)) {
    emitDropped();
  }
}

void KeyDecoder::escape(std::uint8_t byte) {
  length_ = 2;
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == escapeByte) {
    state_ = State::escapeEscape;
  } else if (const std::uint8_t scanCode = altScanCode(byte); scanCode != 0) {
    finish();
    emitScan(scanCode);
  } else if (byte < 0x80 || !startUtf8(byte, true)) {
    // Alt with Enter, Backspace, Tab, punctuation or a control character:
    // enhanced-keyboard keys only.
    finish();
    emitDropped();
  }
}

void KeyDecoder::escapeEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    // Alt with a key that sends a sequence (rxvt, xterm's metaSendsEscape).
    alt_ = true;
    length_ = 3;
    state_ = byte == '[' ? State::csi : State::ss3;
    return;
  }
  finish();
  emitDropped();  // Alt+Esc
  decodeFresh(byte);
}

namespace {

// rxvt ends its Shift forms with '$', an intermediate byte by the CSI
// grammar: after a bare number it is taken as the final byte.
bool isRxvtShiftFinal(std::uint8_t byte, const std::uint8_t* body, std::size_t length) {
  if (byte != '$' || length == 0) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (body[i] < '0' || body[i] > '9') return false;
  }
  return true;
}

}  // namespace

void KeyDecoder::csi(std::uint8_t byte) {
  if (overlong_ && isFinal(byte)) {
    finish();
    emitDropped();
    return;
  }
  if (isFinal(byte) || isRxvtShiftFinal(byte, body_.data(), bodyLength_)) {
    if (bodyLength_ == 0 && byte == '[') {
      ++length_;
      state_ = State::linuxFunction;
      return;
    }
    if (bodyLength_ == 0 && byte == 'M') {
      // An old-style mouse report: three raw bytes follow.
      ++length_;
      mouseRemaining_ = 3;
      state_ = State::mouse;
      return;
    }
    const std::optional<TextValue> key = csiKey(body_.data(), bodyLength_, byte, alt_ ? alt : 0u);
    finish();
    emitKeyOrDropped(key);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    hold(byte);
  } else {
    finish();
    emitDropped();
    decodeFresh(byte);
  }
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  if (isFinal(byte)) {
    const std::optional<TextValue> key = keyOf(findSequence(Form::linux, 0, byte), alt_ ? alt : 0u);
    finish();
    emitKeyOrDropped(key);
  } else {
    finish();
    emitDropped();
    decodeFresh(byte);
  }
}

void KeyDecoder::ss3(std::uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    hold(byte);
  } else if (isFinal(byte)) {
    const std::optional<TextValue> key =
        overlong_ ? std::nullopt : ss3Key(body_.data(), bodyLength_, byte, alt_ ? alt : 0u);
    finish();
    emitKeyOrDropped(key);
  } else {
    // Nothing can follow: a bare ESC O was Alt+O, typed before this byte.
    const bool wasAltO = bodyLength_ == 0 && !alt_;
    finish();
    if (wasAltO) {
      emitScan(altO);
    } else {
      emitDropped();
    }
    decodeFresh(byte);
  }
}

bool KeyDecoder::startUtf8(std::uint8_t lead, bool afterEscape) {
  // Strict UTF-8: the second byte's range rules out overlongs, surrogates
  // and values above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  int remaining = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    remaining = 1;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    remaining = 2;
    value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    remaining = 3;
    value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  state_ = State::utf8;
  afterEscape_ = afterEscape;
  length_ = afterEscape ? 2 : 1;
  utf8Value_ = value;
  utf8Remaining_ = remaining;
  utf8Low_ = low;
  utf8High_ = high;
  return true;
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if (byte < utf8Low_ || byte > utf8High_) {
    finish();
    emitDropped();
    decodeFresh(byte);
    return;
  }
  utf8Value_ = (utf8Value_ << 6) | (byte & 0x3Fu);
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  ++length_;
  if (--utf8Remaining_ > 0) return;
  // Alt with a character the PC keyboard cannot type has no report at all.
  const std::optional<std::uint8_t> code = afterEscape_ ? std::nullopt : cp437OfUnicode(utf8Value_);
  finish();
  if (code) {
    emitCode(*code);
  } else {
    emitDropped();
  }
}

void KeyDecoder::mouse(std::uint8_t byte) {
  // Its bytes are offset by 32, so a control character means it was not one.
  if (byte < 0x20) {
    finish();
    emitDropped();
    decodeFresh(byte);
    return;
  }
  ++length_;
  if (--mouseRemaining_ > 0) return;
  finish();
  emitDropped();
}

// A sequence longer than any key is still consumed whole, up to its final
// byte (or the end of the wait); only its start is kept, so memory stays
// bounded whatever arrives.
void KeyDecoder::hold(std::uint8_t byte) {
  ++length_;
  if (bodyLength_ < body_.size()) {
    body_[bodyLength_++] = byte;
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::finish() {
  state_ = State::ground;
  alt_ = false;
  overlong_ = false;
  afterEscape_ = false;
  length_ = 0;
  bodyLength_ = 0;
  utf8Value_ = 0;
  utf8Remaining_ = 0;
  mouseRemaining_ = 0;
}

void KeyDecoder::emitKey(const TextValue& key) {
  results_.push_back(Result{Result::Kind::key, key});
}

void KeyDecoder::emitKeyOrDropped(const std::optional<TextValue>& key) {
  if (key) {
    emitKey(*key);
  } else {
    emitDropped();
  }
}

void KeyDecoder::emitCode(std::uint8_t code) { emitKey(characterKey(code)); }

void KeyDecoder::emitScan(std::uint8_t scanCode) { emitKey(scanKey(scanCode)); }

void KeyDecoder::emitDropped() { results_.push_back(Result{Result::Kind::dropped, TextValue()}); }

}  // namespace pivrak
