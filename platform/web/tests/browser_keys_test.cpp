#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_table.h"
#include "tests/unit/describe_key.h"

namespace pivrak {
namespace {

using testkit::describe;

constexpr unsigned none = 0;
constexpr unsigned shift = shiftKey;
constexpr unsigned ctrl = ctrlKey;
constexpr unsigned alt = altKey;
constexpr unsigned altGr = ctrlKey | altKey | altGraphKey;  // as Windows reports AltGr

struct Case {
  std::string key;  // KeyboardEvent.key, UTF-8
  std::string code;
  unsigned modifiers;
  std::string expected;
};

// clang-format off
const std::vector<Case> cases = {
    // Characters come from the key, whatever the physical key.
    {"q", "KeyQ", none, "113"}, {"Q", "KeyQ", shift, "81"}, {" ", "Space", none, "32"},
    {"q", "KeyA", none, "113"},                       // AZERTY's A key types q
    {"8", "Numpad8", none, "56"},                     // keypad with Num Lock
    {"\xc3\xa9", "Digit2", none, "130"},              // e acute, through the code page
    {"\xc3\x9f", "Minus", none, "225"},               // sharp s
    {"\xe2\x82\xac", "KeyE", altGr, "drop"},          // the euro sign is not in the code page
    {"@", "KeyQ", altGr, "64"},                       // AltGr makes the character, not Ctrl+Alt
    {"\xf0\x9f\x98\x80", "", none, "drop"},           // beyond the code page
    {"ab", "", none, "drop"},                         // not one character
    // Ctrl as a terminal sends it.
    {"c", "KeyC", ctrl, "3"}, {"C", "KeyC", ctrl | shift, "3"}, {"[", "BracketLeft", ctrl, "27"},
    {" ", "Space", ctrl, "0"}, {"1", "Digit1", ctrl, "49"},
    // Alt: letters, digits, - and = have scan codes; the rest is dropped.
    {"x", "KeyX", alt, "0,45"}, {"X", "KeyX", alt | shift, "0,45"}, {"1", "Digit1", alt, "0,120"},
    {"=", "Equal", alt, "0,131"}, {".", "Period", alt, "drop"}, {"c", "KeyC", ctrl | alt, "drop"},
    {"\xc3\xa9", "Digit2", alt, "drop"},
    // Keys without a character, from the code through the shared table.
    {"ArrowUp", "ArrowUp", none, "0,72"}, {"ArrowDown", "ArrowDown", none, "0,80"},
    {"ArrowLeft", "ArrowLeft", none, "0,75"}, {"ArrowRight", "ArrowRight", none, "0,77"},
    {"F1", "F1", none, "0,59"}, {"F10", "F10", none, "0,68"}, {"F1", "F1", shift, "0,84"},
    {"F1", "F1", ctrl, "0,94"}, {"F1", "F1", alt, "0,104"}, {"F11", "F11", none, "drop"},
    {"Home", "Home", ctrl, "0,119"}, {"ArrowUp", "ArrowUp", ctrl, "drop"},
    {"Delete", "Delete", none, "0,83"}, {"Insert", "Insert", none, "0,82"},
    // The keypad without Num Lock: the code says which key it is.
    {"ArrowUp", "Numpad8", none, "0,72"}, {"PageDown", "Numpad3", none, "0,81"},
    {"Delete", "NumpadDecimal", none, "0,83"}, {"Clear", "Numpad5", none, "drop"},
    // Keys whose character the key only names.
    {"Enter", "Enter", none, "13"}, {"Enter", "NumpadEnter", none, "13"},
    {"Enter", "Enter", ctrl, "13"}, {"Enter", "Enter", alt, "drop"},
    {"Tab", "Tab", none, "9"}, {"Tab", "Tab", shift, "0,15"}, {"Tab", "Tab", shift | alt, "drop"},
    {"Backspace", "Backspace", none, "8"}, {"Escape", "Escape", none, "27"},
    {"Escape", "Escape", alt, "drop"},
    // Ctrl+Break is no key at all.
    {"Cancel", "Pause", ctrl, "-"},
    // A virtual keyboard may give no code: the key's name serves.
    {"ArrowLeft", "", none, "0,75"}, {"Enter", "Unidentified", none, "13"},
    {"AudioVolumeUp", "AudioVolumeUp", none, "drop"},
};
// clang-format on

TEST(BrowserKeysTest, KeydownsGiveTheKeysATerminalWould) {
  for (const Case& c : cases) {
    EXPECT_EQ(describe(browserKey(c.key, c.code, c.modifiers)), c.expected)
        << "key \"" << c.key << "\" code \"" << c.code << "\" modifiers " << c.modifiers;
  }
}

TEST(BrowserKeysTest, ThePageTakesExactlyTheNamedKeys) {
  const std::string codes = " " + browserKeyCodes() + " ";
  for (const char* code : {"ArrowUp", "Numpad8", "NumpadDecimal", "F12", "Enter", "Tab", "Pause"}) {
    EXPECT_NE(codes.find(std::string(" ") + code + " "), std::string::npos) << code;
  }
  // Character keys are taken for their character, modifiers alone never.
  for (const char* code : {"KeyQ", "Space", "ShiftLeft", "ControlLeft", "CapsLock"}) {
    EXPECT_EQ(codes.find(std::string(" ") + code + " "), std::string::npos) << code;
  }
}

}  // namespace
}  // namespace pivrak
