#pragma once
// Counted pauses on the page: each step (StepPause::step) slept against a
// deadline. A pause that follows the previous one at once (the attract
// loop's passes, the reveal's letters) runs on from that one's deadline, so
// that the browser's late timers (a busy frame delays them by tens of
// milliseconds, the first frames most) do not add up over a run of pauses.

#include <cstdint>

#include "console/text_console.h"
#include "platform/web/page_turns.h"

namespace pivrak {

class PagePause : public StepPause {
 public:
  // Up to this long after a deadline, the next pause counts from it.
  static constexpr double runOnMilliseconds = 50;
  explicit PagePause(PageTurns& turns) : turns_(turns) {}
  void pauseSteps(std::uint32_t steps) override;

 private:
  PageTurns& turns_;
  double lastDeadline_ = -runOnMilliseconds;
};

}  // namespace pivrak
