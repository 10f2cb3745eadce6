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
EM_JS(void, pageTakeKeyCodes, (const char* codes), {
  Module.pivrak.takeKeyCodes(UTF8ToString(codes));
});
// clang-format on

constexpr int nameSize = 32;

}  // namespace

PageKeys::PageKeys(PageTurns& turns) : turns_(turns) {
  pageTakeKeyCodes(browserKeyCodes().c_str());
}

TextValue PageKeys::pollKey(bool idle) {
  for (;;) {
    char key[nameSize] = {};
    char code[nameSize] = {};
    const int modifiers = pageTakeKey(key, nameSize, code, nameSize);
    if (modifiers >= 0) {
      const BrowserKey taken = browserKey(key, code, static_cast<unsigned>(modifiers));
      if (taken.kind == BrowserKey::Kind::skipped) continue;
      if (taken.kind == BrowserKey::Kind::key) return taken.text;
      return {};
    }
    // Nothing happened since the last empty poll: only a key can change
    // what the game does next.
    if (idle) {
      turns_.awaitKey();
      continue;
    }
    turns_.keepResponsive();
    return {};
  }
}

void PageKeys::discardPending() { pageDiscardKeys(); }

}  // namespace pivrak
