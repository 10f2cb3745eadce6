#pragma once
// The console's parts on a web page: keys from the page's queue, the model
// drawn by the page, and pauses and waits that hand the thread to the
// browser. The page hears of the run's end when the parts go.

#include "platform/web/page_end.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_output.h"
#include "platform/web/page_pause.h"
#include "platform/web/page_turns.h"

namespace pivrak {

struct WebConsoleParts {
  PageEnd end;  // first, so that it goes last
  PageTurns turns;
  PageKeys keys{turns};
  PageOutput output;
  PagePause pause{turns};
};

}  // namespace pivrak
