#pragma once
// Frames held back during a burst of keys. Under wine each drawing on the
// console costs a millisecond or more, which held a paste to a few hundred
// keys a second; the frame between two keys of one read is replaced by the
// next before anyone could see it. A held frame is drawn at the first poll
// with no record of the read left, before every pause and at the end, so
// that the console never waits or pauses with a frame unshown.

#include <cstdint>

#include "console/text_console.h"
#include "platform/windows/console_keys.h"

namespace pivrak {

class BurstFrames : public ConsoleOutput {
 public:
  // screen: what draws the frames; keys: the console's keys, whose read
  // tells whether more keys of a burst are at hand.
  BurstFrames(ConsoleOutput& screen, const ConsoleKeys& keys) : screen_(screen), keys_(keys) {}
  void present(const Screen& screen) override;
  StreamBuffer* stream() override { return screen_.stream(); }
  bool isTerminal() const override { return screen_.isTerminal(); }
  // Draws the frame that was held back, if any.
  void drawHeld();

 private:
  ConsoleOutput& screen_;
  const ConsoleKeys& keys_;
  const Screen* held_ = nullptr;
};

// A pause that first draws what a burst held back.
class BurstPause : public StepPause {
 public:
  BurstPause(StepPause& pause, BurstFrames& frames) : pause_(pause), frames_(frames) {}
  void pauseSteps(std::uint32_t steps) override {
    frames_.drawHeld();
    pause_.pauseSteps(steps);
  }

 private:
  StepPause& pause_;
  BurstFrames& frames_;
};

}  // namespace pivrak
