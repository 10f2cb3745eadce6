#pragma once
// Keys from the page: the keydowns (and composed characters) that the page
// has queued, one per poll, turned into key texts by browserKey. An empty
// poll with nothing done since the previous empty poll sleeps until the
// next key, so a page waiting at the prompt costs nothing.

#include <cstdint>

#include "console/activity.h"
#include "console/text_console.h"
#include "platform/web/page_turns.h"

namespace pivrak {

class PageKeys : public KeySource {
 public:
  // activity: what the page's output, pause, clock and generator note;
  // turns: the thread handed back to the browser.
  PageKeys(Activity& activity, PageTurns& turns);
  TextValue pollKey(bool idle) override;
  void discardPending() override;
  bool isTerminal() const override { return true; }

 private:
  Activity& activity_;
  PageTurns& turns_;
  // The activity count at the last poll that found no key.
  std::uint64_t quietCount_ = ~std::uint64_t{0};
};

}  // namespace pivrak
