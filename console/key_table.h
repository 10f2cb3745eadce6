#pragma once
// The keys as the PC keyboard reports them: one table for every front door.
// The terminal's decoder names a key from its escape sequence, a console
// from its virtual-key code, a browser from its key code; all of them turn
// the key and its modifiers into the game's key text here, so a key means
// the same on every platform. The terminal's sequences are listed here too,
// each with the terminals that send it, so that a new terminal's keys are
// added in one place.

#include <cstdint>

#include "values/text_value.h"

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

// A decided key in the compact form a decoder can queue without allocating:
// a character code, a scan code, or none (a key the PC does not report,
// which is dropped).
struct KeyCode {
  enum class Kind : std::uint8_t { none, character, scan };
  Kind kind = Kind::none;
  std::uint8_t code = 0;

  static constexpr KeyCode ofCharacter(std::uint8_t code) { return {Kind::character, code}; }
  static constexpr KeyCode ofScan(std::uint8_t scanCode) { return {Kind::scan, scanCode}; }
  constexpr bool isNone() const { return kind == Kind::none; }
  friend constexpr bool operator==(KeyCode a, KeyCode b) = default;
};

// What one report of a key (a terminal's sequence, a console's record, a
// browser's keydown) comes to: a key for the poll, a key dropped (the poll
// finds none), or no key at all (a release, a modifier alone, Ctrl+Break:
// the poll goes on past it).
struct KeyResult {
  enum class Kind : std::uint8_t { none, key, dropped };
  Kind kind = Kind::none;
  KeyCode code;  // for Kind::key; none otherwise

  // A key, or a dropped one for a code of none.
  static constexpr KeyResult of(KeyCode code) {
    return {code.isNone() ? Kind::dropped : Kind::key, code};
  }
  static constexpr KeyResult dropped() { return {Kind::dropped, {}}; }
  static constexpr KeyResult noKey() { return {}; }
};

// The scan code of a key with its modifiers (Meta counts as Alt; the PC
// reports one modifier, Alt before Ctrl before Shift), or none where the PC
// keyboard reports the combination only on its enhanced interface: such
// keys are dropped.
KeyCode pcKeyCode(PcKey key, unsigned modifiers);

// The scan code of Alt with a letter, a digit, '-' or '=' (either case), 0
// for any other character.
std::uint8_t altScanCode(std::uint8_t character);

// A key code's text: a character's is its one code, a scan code's {0, scan
// code}, none's "". Each of them is made once, so that handing a key on
// copies a short text and builds none.
const TextValue& keyText(KeyCode key);

// What a terminal sends.

// A byte that starts no sequence (anything below 0x80 but ESC).
KeyCode singleByteKey(std::uint8_t byte);

// How a key sequence begins.
enum class SequenceIntroducer : std::uint8_t {
  csi,            // ESC [
  ss3,            // ESC O
  linuxFunction,  // ESC [ [: the Linux console's F1-F5
};

// The numeric parameters between the introducer and the final byte: at most
// two, as every key sequence has.
struct SequenceParameters {
  int count = 0;
  int values[2] = {0, 0};
};

// The key a well-formed sequence stands for, with the modifiers already
// known from what came before it (Alt after ESC ESC); none for a sequence of
// no key, or of a combination the PC does not report.
KeyCode sequenceKey(SequenceIntroducer introducer, const SequenceParameters& parameters,
                    std::uint8_t final, unsigned modifiers);

}  // namespace pivrak
