#include "platform/web/page_pause.h"

#include <emscripten.h>

#include <chrono>

namespace pivrak {

void PagePause::pauseSteps(std::uint32_t steps) {
  const double now = emscripten_get_now();
  const double start = now - lastDeadline_ <= runOnMilliseconds ? lastDeadline_ : now;
  constexpr double stepMilliseconds = std::chrono::duration<double, std::milli>(step).count();
  lastDeadline_ = start + steps * stepMilliseconds;
  thread_.sleepUntil(lastDeadline_);
}

}  // namespace pivrak
