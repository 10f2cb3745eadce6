#pragma once
// What a browser's keydown means to the game: a character from the event's
// key (non-ASCII through the code page), or a key without a character from
// its code (the physical key) through the shared key table. Pure, so that
// the table is tested without a browser.

#include <string>
#include <string_view>

#include "console/key_table.h"

namespace pivrak {

// The modifiers of a keydown: the shared table's bits, and AltGr.
enum BrowserModifier : unsigned { altGraphKey = 16 };

// key and code are KeyboardEvent.key and KeyboardEvent.code; modifiers are
// shiftKey, ctrlKey, altKey (KeyModifier) and altGraphKey.
// Ctrl+Break is no key at all: gone from the queue, the poll goes on.
KeyResult browserKey(std::string_view key, std::string_view code, unsigned modifiers);

// The codes of the keys without a character that browserKey knows, separated
// by blanks: the page takes those keydowns from the browser, and keys with a
// character.
std::string browserKeyCodes();

}  // namespace pivrak
