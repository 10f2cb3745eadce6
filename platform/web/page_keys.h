#pragma once
// Keys from the page: the keydowns (and composed characters) that the page
// has queued, one per poll, turned into key texts by browserKey. An idle
// poll (nothing done since the previous empty one) sleeps until the next
// key, so a page waiting at the prompt costs nothing.

#include "console/text_console.h"
#include "platform/web/browser_thread.h"

namespace pivrak {

class PageKeys : public KeySource {
 public:
  // thread: the thread handed back to the browser.
  explicit PageKeys(BrowserThread& thread);
  TextValue pollKey(bool idle) override;
  void discardPending() override;
  bool isTerminal() const override { return true; }

 private:
  BrowserThread& thread_;
};

}  // namespace pivrak
