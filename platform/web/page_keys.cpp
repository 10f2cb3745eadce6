#include "platform/web/page_keys.h"

#include <emscripten.h>

#include "platform/web/browser_keys.h"

namespace pivrak {

namespace {

// The oldest queued key's fields into the buffers, or -1 when none waits.
// Longer names than any key the page queues are cut, and then match none.
// clang-format off
EM_JS(int, pageTakeKey, (char* key, int keySize, char* code, int codeSize), {
  const event = Module.pivrak.takeKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, keySize);
  stringToUTF8(event.code, code, codeSize);
  return event.modifiers;
});
EM_JS(void, pageDiscardKeys, (), { Module.pivrak.discardKeys(); });
EM_JS(void, pageTakeKeyTable, (const char* codes, unsigned shift, unsigned alt, unsigned ctrl,
                               unsigned altGraph), {
  Module.pivrak.takeKeyTable(UTF8ToString(codes), {shift, alt, ctrl, altGraph});
});
// clang-format on

constexpr int nameSize = 32;

}  // namespace

// The page learns the key codes and the modifier bits from the key table,
// so that nothing of it is written twice.
PageKeys::PageKeys(BrowserThread& thread) : thread_(thread) {
  pageTakeKeyTable(browserKeyCodes().c_str(), shiftKey, altKey, ctrlKey, altGraphKey);
}

TextValue PageKeys::pollKey(bool idle) {
  for (;;) {
    char key[nameSize] = {};
    char code[nameSize] = {};
    const int modifiers = pageTakeKey(key, nameSize, code, nameSize);
    if (modifiers >= 0) {
      const KeyResult taken = browserKey(key, code, static_cast<unsigned>(modifiers));
      if (taken.kind == KeyResult::Kind::none) continue;
      return keyText(taken.code);  // "" for a dropped key
    }
    // Nothing happened since the last empty poll: only a key can change
    // what the game does next.
    if (idle) {
      thread_.awaitKey();
      continue;
    }
    thread_.keepResponsive();
    return {};
  }
}

void PageKeys::discardPending() { pageDiscardKeys(); }

}  // namespace pivrak
