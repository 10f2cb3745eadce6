#pragma once
// Counted pauses in real time: each step (StepPause::step) measured
// against a deadline on the performance counter and slept on a
// high-resolution waitable timer. Sleep's default tick of 15.6 ms would
// stretch every short pause many times over. Where the timer cannot be
// high-resolution (before Windows 10 1803) the coarse timer sleeps all but
// the last tick and the rest is yielded away.

#include <cstdint>

#include "console/text_console.h"
#include "platform/windows/win32.h"

namespace pivrak {

class TimerPause : public StepPause {
 public:
  TimerPause();
  ~TimerPause() override;
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;
  TimerPause(TimerPause&&) = delete;
  TimerPause& operator=(TimerPause&&) = delete;

  void pauseSteps(std::uint32_t steps) override;

 private:
  // Sleeps about the given time on the timer; false when the run must end.
  bool sleepFor(std::int64_t hundredNanoseconds);

  HANDLE timer_ = nullptr;
  bool highResolution_ = false;
  std::int64_t ticksPerSecond_ = 1;
};

}  // namespace pivrak
