#pragma once
// Turns the console's key records into the keys that pollKey returns: a
// character as its code page 437 code, a key without a character as
// {0, scan code} through the shared key table, from the console's virtual-key
// codes and modifier state (never its own scan codes, which differ between
// keyboards). Pure: the caller reads the records.
//
// What a PC keyboard does and a console record needs turning into:
//   Alt+numpad digits  composed here, the code (mod 256) on the release of Alt
//   AltGr              Ctrl+Alt with a character: that character
//   Alt+letter/digit   the scan code of the key, as the PC reports it
//   surrogate pairs    one character outside code page 437: dropped once
//   Ctrl+Break         no key at all
//   Ctrl+2             {0, 3}, the PC's Ctrl+@

#include "console/key_table.h"
#include "platform/windows/win32.h"

namespace pivrak {

class ConsoleKeyMap {
 public:
  // A key counts once for each repeat of the record; no key at all is a
  // release, a modifier or a part of a composition, and a dropped key one
  // the PC reports only on its enhanced interface.
  KeyResult translate(const KEY_EVENT_RECORD& record);
  // Forgets a composition or a surrogate half in progress.
  void reset();

 private:
  KeyResult translateDown(const KEY_EVENT_RECORD& record);

  bool composing_ = false;
  unsigned composed_ = 0;  // the Alt+numpad value so far, mod 256
  wchar_t highSurrogate_ = 0;
};

}  // namespace pivrak
