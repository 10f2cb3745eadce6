#include "platform/web/browser_thread.h"

#include <emscripten.h>

#include <cmath>

namespace pivrak {

namespace {

EM_ASYNC_JS(void, pageAwaitKey, (), { await Module.pivrak.keyTaken(); });

}  // namespace

// The game starts as the browser hands it the thread.
BrowserThread::BrowserThread() : lastTurn_(emscripten_get_now()) {}

void BrowserThread::sleepUntil(double deadline) {
  // Timers count whole milliseconds and may fire a fraction early: a rest of
  // under a millisecond is not slept again, since a second timer in a row
  // is held back to 4 ms. Runs of pauses keep their deadlines (PagePause).
  for (double left = deadline - emscripten_get_now(); left >= 1;
       left = deadline - emscripten_get_now()) {
    emscripten_sleep(static_cast<unsigned>(std::ceil(left)));
    lastTurn_ = emscripten_get_now();
  }
}

void BrowserThread::awaitKey() {
  pageAwaitKey();
  lastTurn_ = emscripten_get_now();
}

void BrowserThread::keepResponsive() {
  const double now = emscripten_get_now();
  if (now - lastTurn_ < longestTurnMilliseconds) return;
  emscripten_sleep(0);
  lastTurn_ = emscripten_get_now();
}

}  // namespace pivrak
