#include "platform/web/console_parts.h"

namespace pivrak {

WebConsoleParts::WebConsoleParts(DayClock& clock, RandomGenerator& random) {
  clock.watch(&activity);
  random.watch(&activity);
}

}  // namespace pivrak
