#pragma once
// Key results written so that a failure reads: "113" is the character q,
// "0,72" the scan code of cursor up, "drop" a dropped key, "-" no key at
// all. The decoder's, the console's and the browser's tests all write them so.

#include <string>

#include "console/key_table.h"

namespace pivrak::testkit {

inline std::string describe(const KeyResult& result) {
  switch (result.kind) {
    case KeyResult::Kind::none: return result.code.isNone() ? "-" : "bad: no key with a code";
    case KeyResult::Kind::dropped: return result.code.isNone() ? "drop" : "bad: a drop with a code";
    case KeyResult::Kind::key: break;
  }
  const TextValue& key = keyText(result.code);
  if (key.size() == 1) return std::to_string(key.code(0));
  if (key.size() == 2 && key.code(0) == 0) return "0," + std::to_string(key.code(1));
  return "bad key of " + std::to_string(key.size()) + " characters";
}

}  // namespace pivrak::testkit
