#pragma once
// The console's parts on a web page: keys from the page's queue, the model
// drawn by the page, pauses and waits that hand the thread to the browser,
// and the count of what happens between key polls, which decides when a
// poll may sleep until the next key.

#include "console/activity.h"
#include "console/day_clock.h"
#include "console/random_generator.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_output.h"
#include "platform/web/page_pause.h"
#include "platform/web/page_turns.h"

namespace pivrak {

struct WebConsoleParts {
  // The clock's readings and the generator's draws count as activity too.
  WebConsoleParts(DayClock& clock, RandomGenerator& random);

  Activity activity;
  PageTurns turns;
  PageKeys keys{activity, turns};
  PageOutput output{activity};
  PagePause pause{activity, turns};
};

}  // namespace pivrak
