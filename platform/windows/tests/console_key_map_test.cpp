// The console's key records turned into the game's keys: every record kind
// the console sends, against what the PC keyboard reports for the same key.

#include "platform/windows/console_key_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/unit/describe_key.h"

namespace pivrak {
namespace {

constexpr DWORD leftAlt = LEFT_ALT_PRESSED;
constexpr DWORD leftCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD altGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;  // as Windows reports AltGr
constexpr DWORD shift = SHIFT_PRESSED;
constexpr DWORD enhanced = ENHANCED_KEY;

KEY_EVENT_RECORD record(bool down, WORD vk, wchar_t unit, DWORD state, WORD repeat = 1) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = repeat;
  key.wVirtualKeyCode = vk;
  key.uChar.UnicodeChar = unit;
  key.dwControlKeyState = state;
  return key;
}

KEY_EVENT_RECORD down(WORD vk, wchar_t unit = 0, DWORD state = 0, WORD repeat = 1) {
  return record(true, vk, unit, state, repeat);
}
KEY_EVENT_RECORD up(WORD vk, wchar_t unit = 0, DWORD state = 0) {
  return record(false, vk, unit, state);
}

using testkit::describe;

std::vector<std::string> translateAll(const std::vector<KEY_EVENT_RECORD>& records) {
  ConsoleKeyMap map;
  std::vector<std::string> results;
  results.reserve(records.size());
  for (const KEY_EVENT_RECORD& key : records) results.push_back(describe(map.translate(key)));
  return results;
}

struct Single {
  const char* name;
  KEY_EVENT_RECORD key;
  const char* expected;
};

class OneRecord : public testing::TestWithParam<Single> {};

TEST_P(OneRecord, TranslatesAsThePcReportsTheKey) {
  ConsoleKeyMap map;
  EXPECT_EQ(describe(map.translate(GetParam().key)), GetParam().expected) << GetParam().name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, OneRecord, testing::Values(
    // Characters, control characters among them.
    Single{"q", down('Q', L'q'), "113"},
    Single{"Q", down('Q', L'Q', shift), "81"},
    Single{"space", down(VK_SPACE, L' '), "32"},
    Single{"Enter", down(VK_RETURN, L'\r'), "13"},
    Single{"keypad Enter", down(VK_RETURN, L'\r', enhanced), "13"},
    Single{"Esc", down(VK_ESCAPE, 27), "27"},
    Single{"Backspace", down(VK_BACK, 8), "8"},
    Single{"Tab", down(VK_TAB, L'\t'), "9"},
    Single{"Ctrl+C, processed input off", down('C', 3, leftCtrl), "3"},
    Single{"Ctrl+2 is Ctrl+@", down('2', 0, leftCtrl), "0,3"},
    Single{"keypad 7 with Num Lock", down(VK_NUMPAD7, L'7', NUMLOCK_ON), "55"},
    Single{"e acute in code page 437", down(0xDE, 0xE9), "130"},
    Single{"light shade, a box glyph", down(0, 0x2591), "176"},
    Single{"euro sign: no code page 437 code", down('E', 0x20AC, altGr), "drop"},
    Single{"AltGr+Q on a German layout", down('Q', L'@', altGr), "64"},
    // Keys without a character, with their modifiers.
    Single{"cursor up", down(VK_UP, 0, enhanced), "0,72"},
    Single{"cursor down", down(VK_DOWN, 0, enhanced), "0,80"},
    Single{"cursor left", down(VK_LEFT, 0, enhanced), "0,75"},
    Single{"cursor right", down(VK_RIGHT, 0, enhanced), "0,77"},
    Single{"keypad 8 without Num Lock", down(VK_UP), "0,72"},
    Single{"Home", down(VK_HOME, 0, enhanced), "0,71"},
    Single{"Ctrl+Home", down(VK_HOME, 0, enhanced | leftCtrl), "0,119"},
    Single{"Page Down", down(VK_NEXT, 0, enhanced), "0,81"},
    Single{"Delete", down(VK_DELETE, 0, enhanced), "0,83"},
    Single{"F1", down(VK_F1), "0,59"},
    Single{"F10", down(VK_F10), "0,68"},
    Single{"Shift+F1", down(VK_F1, 0, shift), "0,84"},
    Single{"Ctrl+F1", down(VK_F1, 0, leftCtrl), "0,94"},
    Single{"Alt+F1", down(VK_F1, 0, leftAlt), "0,104"},
    Single{"Shift+Tab", down(VK_TAB, L'\t', shift), "0,15"},
    // Alt with a character key: the key's scan code, on any layout.
    Single{"Alt+Q", down('Q', L'q', leftAlt), "0,16"},
    Single{"Alt+Shift+Q", down('Q', L'Q', leftAlt | shift), "0,16"},
    Single{"Alt+A on AZERTY (the key of Q)", down('A', L'a', leftAlt), "0,30"},
    Single{"Alt+1", down('1', L'1', leftAlt), "0,120"},
    Single{"Alt+0", down('0', L'0', leftAlt), "0,129"},
    Single{"Alt+-", down(VK_OEM_MINUS, L'-', leftAlt), "0,130"},
    Single{"Alt+=", down(VK_OEM_PLUS, L'=', leftAlt), "0,131"},
    Single{"Ctrl+Alt+Q with no AltGr character", down('Q', 0, leftAlt | leftCtrl), "0,16"},
    // What the PC reports only on its enhanced interface: dropped.
    Single{"F11", down(VK_F11), "drop"},
    Single{"F12", down(VK_F12), "drop"},
    Single{"Ctrl+Up", down(VK_UP, 0, enhanced | leftCtrl), "drop"},
    Single{"Alt+grey Home", down(VK_HOME, 0, enhanced | leftAlt), "drop"},
    Single{"keypad 5 without Num Lock", down(VK_CLEAR), "drop"},
    Single{"Ctrl+Tab", down(VK_TAB, L'\t', leftCtrl), "drop"},
    Single{"Alt+Enter", down(VK_RETURN, L'\r', leftAlt), "drop"},
    Single{"Alt+Esc", down(VK_ESCAPE, 27, leftAlt), "drop"},
    Single{"Alt+comma", down(VK_OEM_COMMA, L',', leftAlt), "drop"},
    // No key at all.
    Single{"Ctrl+Break", down(VK_CANCEL, 3, leftCtrl), "-"},
    Single{"a release", up('Q', L'q'), "-"},
    Single{"Shift alone", down(VK_SHIFT, 0, shift), "-"},
    Single{"Alt alone, repeating", down(VK_MENU, 0, leftAlt, 5), "-"},
    Single{"Caps Lock", down(VK_CAPITAL), "-"},
    Single{"Pause", down(VK_PAUSE), "-"},
    Single{"wine's Home from ESC [ 1 ~: an empty record", down(0), "-"}),
    [](const testing::TestParamInfo<Single>& caseInfo) {
      std::string name;
      for (const char* c = caseInfo.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
      }
      return name + "_" + std::to_string(caseInfo.index);
    });
// clang-format on

TEST(ConsoleKeyMap, AltWithKeypadDigitsComposesTheCodeOnTheReleaseOfAlt) {
  // Alt+6, 5: "A"; the console's own composed character in the release of
  // Alt follows its code page and is not taken.
  EXPECT_EQ(translateAll({down(VK_MENU, 0, leftAlt), down(VK_NUMPAD6, 0, leftAlt | NUMLOCK_ON),
                          up(VK_NUMPAD6, 0, leftAlt | NUMLOCK_ON), down(VK_MENU, 0, leftAlt),
                          down(VK_NUMPAD5, 0, leftAlt | NUMLOCK_ON), up(VK_MENU, L'A')}),
            (std::vector<std::string>{"-", "-", "-", "-", "-", "65"}));
  // Without Num Lock the keypad's cursor keys are its digits: 1, 3, 0 is
  // the e acute of code page 437.
  EXPECT_EQ(translateAll({down(VK_END, 0, leftAlt), down(VK_NEXT, 0, leftAlt),
                          down(VK_INSERT, 0, leftAlt), up(VK_MENU, 0x2591)}),
            (std::vector<std::string>{"-", "-", "-", "130"}));
  // The PC keeps the value mod 256; 0 is no key.
  EXPECT_EQ(translateAll({down(VK_NUMPAD2, 0, leftAlt), down(VK_NUMPAD5, 0, leftAlt),
                          down(VK_NUMPAD7, 0, leftAlt), up(VK_MENU)}),
            (std::vector<std::string>{"-", "-", "-", "1"}));
  EXPECT_EQ(translateAll({down(VK_NUMPAD0, 0, leftAlt), up(VK_MENU)}),
            (std::vector<std::string>{"-", "-"}));
  // A repeated digit counts as often as it repeats: 6, 6, 6 is 666 mod 256.
  EXPECT_EQ(translateAll({down(VK_NUMPAD6, 0, leftAlt, 3), up(VK_MENU)}),
            (std::vector<std::string>{"-", "154"}));
}

TEST(ConsoleKeyMap, AnotherKeyEndsAComposition) {
  // The grey cursor keys are not the keypad: Alt+grey Up is dropped and
  // the digits before it are forgotten.
  EXPECT_EQ(
      translateAll({down(VK_NUMPAD6, 0, leftAlt), down(VK_UP, 0, leftAlt | enhanced), up(VK_MENU)}),
      (std::vector<std::string>{"-", "drop", "-"}));
  EXPECT_EQ(translateAll({down(VK_NUMPAD6, 0, leftAlt), down('X', L'x', leftAlt), up(VK_MENU)}),
            (std::vector<std::string>{"-", "0,45", "-"}));
  // AltGr with the keypad is no composition.
  EXPECT_EQ(translateAll({down(VK_NUMPAD6, L'6', altGr | NUMLOCK_ON), up(VK_MENU)}),
            (std::vector<std::string>{"54", "-"}));
}

TEST(ConsoleKeyMap, SurrogatePairsAreOneCharacter) {
  // U+1F600 in two records: one key, which code page 437 cannot show.
  EXPECT_EQ(translateAll({down(0, 0xD83D), down(0, 0xDE00), down('Q', L'q')}),
            (std::vector<std::string>{"-", "drop", "113"}));
  // A low half alone is dropped; a high half followed by a plain character
  // is forgotten.
  EXPECT_EQ(translateAll({down(0, 0xDE00), down(0, 0xD83D), down('Q', L'q'), down(0, 0xDE00)}),
            (std::vector<std::string>{"drop", "-", "113", "drop"}));
}

TEST(ConsoleKeyMap, ResetForgetsWhatIsInProgress) {
  ConsoleKeyMap map;
  map.translate(down(VK_NUMPAD6, 0, leftAlt));
  map.translate(down(0, 0xD83D));
  map.reset();
  EXPECT_EQ(describe(map.translate(up(VK_MENU))), "-");
  EXPECT_EQ(describe(map.translate(down(0, 0xDE00))), "drop");
}

}  // namespace
}  // namespace pivrak
