#include "platform/windows/burst_frames.h"

namespace pivrak {

void BurstFrames::present(const Screen& screen) {
  if (keys_.keysAtHand()) {
    held_ = &screen;
    return;
  }
  held_ = nullptr;
  screen_.present(screen);
}

void BurstFrames::drawHeld() {
  if (held_ == nullptr) return;
  const Screen& screen = *held_;
  held_ = nullptr;
  screen_.present(screen);
}

}  // namespace pivrak
