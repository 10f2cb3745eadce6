#pragma once
// Turns the bytes a terminal in raw mode sends into the keys that pollKey
// returns: a one-character text of the character's code, or {0, scan code}
// with the PC keyboard's scan codes for keys without a character. Pure: the
// caller reads the bytes and says when the wait for the rest of a sequence
// is over. This is the grammar of the bytes; what each sequence stands for
// is in console/key_table.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key_table.h"

namespace pivrak {

class KeyDecoder {
 public:
  // Takes one byte from the terminal.
  void feed(std::uint8_t byte);
  // The wait for the rest of a sequence is over (about 25 ms with no byte):
  // whatever is partial is decided now (a lone Esc is the Esc key, code 27).
  void expire();
  // True while a partial sequence waits for more bytes.
  bool partial() const { return state_ != State::ground; }
  // Takes the next decided key or dropped sequence (never Kind::none),
  // oldest first; false when none.
  bool next(KeyResult& result);
  // Forgets everything, partial sequence and decided keys.
  void reset();

 private:
  enum class State : std::uint8_t {
    ground,
    escape,         // ESC
    escapeEscape,   // ESC ESC: Alt+Esc, or Alt with a sequence to come
    csi,            // ESC [ ...
    linuxFunction,  // ESC [ [
    ss3,            // ESC O ...
    utf8,           // a multi-byte character, after ESC or not
  };

  // The parameter bytes kept of a CSI or SS3; a longer one is no key.
  static constexpr std::size_t keptBodyLength = 32;

  void decodeFresh(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void escapeEscape(std::uint8_t byte);
  void csi(std::uint8_t byte);
  void linuxFunction(std::uint8_t byte);
  void ss3(std::uint8_t byte);
  void utf8(std::uint8_t byte);

  bool startUtf8(std::uint8_t lead, bool afterEscape);
  // Keeps one more byte of a CSI or SS3; drops the lot when it is too long.
  void hold(std::uint8_t byte);
  // The sequence so far, decided as the key it stands for (or dropped).
  void finishSequence(SequenceIntroducer introducer, std::uint8_t final);
  // A byte that cannot continue the partial sequence: the sequence is
  // dropped and the byte read as if it came first.
  void cutBy(std::uint8_t byte);
  void finish();

  void emit(KeyCode key);  // none: a dropped sequence

  State state_ = State::ground;
  bool alt_ = false;                                 // the sequence came after ESC ESC
  bool overlong_ = false;                            // more parameter bytes than are kept: no key
  bool afterEscape_ = false;                         // the UTF-8 character came after ESC
  std::array<std::uint8_t, keptBodyLength> body_{};  // CSI/SS3 parameters
  std::size_t bodyLength_ = 0;
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
  std::uint8_t utf8Low_ = 0x80;
  std::uint8_t utf8High_ = 0xBF;
  // Decided, oldest first from nextResult_; the storage is kept for reuse,
  // so that a key costs no allocation.
  std::vector<KeyCode> results_;
  std::size_t nextResult_ = 0;
};

}  // namespace pivrak
