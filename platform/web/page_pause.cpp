#include "platform/web/page_pause.h"

#include <emscripten.h>

namespace pivrak {

void PagePause::pauseSteps(std::uint32_t steps) {
  const double now = emscripten_get_now();
  const double start = now - lastDeadline_ <= runOnMilliseconds ? lastDeadline_ : now;
  lastDeadline_ = start + steps * stepMilliseconds;
  turns_.sleepUntil(lastDeadline_);
}

}  // namespace pivrak
