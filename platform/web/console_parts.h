#pragma once
// The console's parts on a web page: keys from the page's queue, the model
// drawn by the page, and pauses and waits that hand the thread to the
// browser.

#include "platform/web/page_keys.h"
#include "platform/web/page_output.h"
#include "platform/web/page_pause.h"
#include "platform/web/page_turns.h"

namespace pivrak {

struct WebConsoleParts {
  PageTurns turns;
  PageKeys keys{turns};
  PageOutput output;
  PagePause pause{turns};
};

}  // namespace pivrak
