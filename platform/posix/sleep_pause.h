#pragma once
// Counted pauses in real time: each step is 400 microseconds, slept.

#include "console/text_console.h"

namespace pivrak {

class Terminal;

class SleepPause : public StepPause {
 public:
  static constexpr long stepNanoseconds = 400'000;
  explicit SleepPause(Terminal* terminal) : terminal_(terminal) {}
  void pauseSteps(std::uint32_t steps) override;

 private:
  Terminal* terminal_;
};

}  // namespace pivrak
