#pragma once
// Counted pauses in real time: each step (StepPause::step) slept against a
// deadline on the monotonic clock. Signals that come meanwhile are acted
// on and do not cut the pause short.

#include "console/text_console.h"
#include "platform/posix/waiting.h"

namespace pivrak {

class SleepPause : public StepPause {
 public:
  explicit SleepPause(SignalService& signals) : signals_(signals) {}
  void pauseSteps(std::uint32_t steps) override;

 private:
  SignalService& signals_;
};

}  // namespace pivrak
