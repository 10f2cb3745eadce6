#include "console/key_decoder.h"

#include <optional>

#include "console/code_page_437.h"

namespace pivrak {

namespace {

constexpr std::uint8_t escapeByte = 0x1B;

bool isFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Up to two numeric parameters; private markers, sub-parameters,
// intermediates, empty or oversized numbers make the sequence no key.
std::optional<SequenceParameters> parseParameters(const std::uint8_t* bytes, std::size_t length) {
  SequenceParameters parameters;
  if (length == 0) return parameters;
  std::size_t digits = 0;
  int value = 0;
  for (std::size_t i = 0; i <= length; ++i) {
    if (i == length || bytes[i] == ';') {
      if (digits == 0 || parameters.count == 2) return std::nullopt;
      parameters.values[parameters.count++] = value;
      digits = 0;
      value = 0;
    } else if (isDigit(bytes[i])) {
      if (++digits > 4) return std::nullopt;
      value = value * 10 + (bytes[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// rxvt ends its Shift forms with '$', an intermediate byte by the CSI
// grammar: after a bare number it is taken as the final byte.
bool isRxvtShiftFinal(std::uint8_t byte, const std::uint8_t* body, std::size_t length) {
  if (byte != '$' || length == 0) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!isDigit(body[i])) return false;
  }
  return true;
}

// ESC O with nothing after it in time, or with a byte that cannot follow.
KeyCode altO() { return KeyCode::ofScan(altScanCode('O')); }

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
  }
}

void KeyDecoder::expire() {
  switch (state_) {
    case State::ground: return;
    case State::escape: emit(KeyCode::ofCharacter(escapeByte)); break;
    // ESC O alone is Alt+O; after ESC ESC it is nothing the PC reports.
    case State::ss3: emit(bodyLength_ == 0 && !alt_ ? altO() : KeyCode{}); break;
    default: emit({}); break;
  }
  finish();
}

bool KeyDecoder::next(KeyResult& result) {
  if (nextResult_ == results_.size()) return false;
  result = KeyResult::of(results_[nextResult_++]);
  if (nextResult_ == results_.size()) {
    results_.clear();
    nextResult_ = 0;
  }
  return true;
}

void KeyDecoder::reset() {
  finish();
  results_.clear();
  nextResult_ = 0;
}

void KeyDecoder::decodeFresh(std::uint8_t byte) {
  if (byte == escapeByte) {
    state_ = State::escape;
  } else if (byte < 0x80) {
    emit(singleByteKey(byte));
  } else if (!startUtf8(byte, false)) {
    emit({});
  }
}

void KeyDecoder::escape(std::uint8_t byte) {
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == escapeByte) {
    state_ = State::escapeEscape;
  } else if (const std::uint8_t scanCode = altScanCode(byte); scanCode != 0) {
    finish();
    emit(KeyCode::ofScan(scanCode));
  } else if (byte < 0x80 || !startUtf8(byte, true)) {
    // Alt with Enter, Backspace, Tab, punctuation or a control character:
    // enhanced-keyboard keys only.
    finish();
    emit({});
  }
}

void KeyDecoder::escapeEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    // Alt with a key that sends a sequence (rxvt, xterm's metaSendsEscape).
    alt_ = true;
    state_ = byte == '[' ? State::csi : State::ss3;
  } else {
    cutBy(byte);  // Alt+Esc
  }
}

void KeyDecoder::csi(std::uint8_t byte) {
  if (isFinal(byte) || isRxvtShiftFinal(byte, body_.data(), bodyLength_)) {
    if (bodyLength_ == 0 && byte == '[') {
      state_ = State::linuxFunction;
    } else {
      finishSequence(SequenceIntroducer::csi, byte);
    }
  } else if (byte >= 0x20 && byte <= 0x3F) {
    hold(byte);
  } else {
    cutBy(byte);
  }
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  if (isFinal(byte)) {
    finishSequence(SequenceIntroducer::linuxFunction, byte);
  } else {
    cutBy(byte);
  }
}

void KeyDecoder::ss3(std::uint8_t byte) {
  if (isDigit(byte) || byte == ';') {
    hold(byte);
  } else if (isFinal(byte)) {
    finishSequence(SequenceIntroducer::ss3, byte);
  } else if (bodyLength_ == 0 && !alt_) {
    // Nothing can follow: a bare ESC O was Alt+O, typed before this byte.
    finish();
    emit(altO());
    decodeFresh(byte);
  } else {
    cutBy(byte);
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
  utf8Value_ = value;
  utf8Remaining_ = remaining;
  utf8Low_ = low;
  utf8High_ = high;
  return true;
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if (byte < utf8Low_ || byte > utf8High_) {
    cutBy(byte);
    return;
  }
  utf8Value_ = (utf8Value_ << 6) | (byte & 0x3Fu);
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  if (--utf8Remaining_ > 0) return;
  // Alt with a character the PC keyboard cannot type has no report at all.
  const std::optional<std::uint8_t> code = afterEscape_ ? std::nullopt : cp437OfUnicode(utf8Value_);
  finish();
  emit(code ? KeyCode::ofCharacter(*code) : KeyCode{});
}

// A sequence longer than any key is still consumed whole, up to its final
// byte (or the end of the wait); only its start is kept, so memory stays
// bounded whatever arrives.
void KeyDecoder::hold(std::uint8_t byte) {
  if (bodyLength_ < body_.size()) {
    body_[bodyLength_++] = byte;
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::finishSequence(SequenceIntroducer introducer, std::uint8_t final) {
  KeyCode key;
  if (!overlong_) {
    if (const auto parameters = parseParameters(body_.data(), bodyLength_)) {
      key = sequenceKey(introducer, *parameters, final, alt_ ? altKey : 0u);
    }
  }
  finish();
  emit(key);
}

void KeyDecoder::cutBy(std::uint8_t byte) {
  finish();
  emit({});
  decodeFresh(byte);
}

void KeyDecoder::finish() {
  state_ = State::ground;
  alt_ = false;
  overlong_ = false;
  afterEscape_ = false;
  bodyLength_ = 0;
  utf8Value_ = 0;
  utf8Remaining_ = 0;
}

void KeyDecoder::emit(KeyCode key) { results_.push_back(key); }

}  // namespace pivrak
