#pragma once
// Counted pauses on the page: each step (StepPause::step) slept against a
// deadline. A pause that follows the previous one at once (the attract
// loop's passes, the reveal's letters) runs on from that one's deadline, so
// that the browser's late timers (a busy frame delays them by tens of
// milliseconds, the first frames most) do not add up over a run of pauses.

#include <cstdint>

#include "console/text_console.h"
#include "platform/web/browser_thread.h"

namespace pivrak {

class PagePause : public StepPause {
 public:
  // Up to this long after a deadline, the next pause counts from it.
  static constexpr double runOnMilliseconds = 50;
  explicit PagePause(BrowserThread& thread) : thread_(thread) {}
  void pauseSteps(std::uint32_t steps) override;

 private:
  BrowserThread& thread_;
  double lastDeadline_ = -runOnMilliseconds;
};

}  // namespace pivrak
