#pragma once
// Handing the page's one thread back to the browser. The game's loops run
// to completion in C++; the browser draws, takes keys and runs timers only
// while the game sleeps here (asyncify unwinds the call and resumes it).

namespace pivrak {

class BrowserThread {
 public:
  BrowserThread();
  // Sleeps until the clock (emscripten_get_now, in milliseconds) is within
  // a millisecond of deadline.
  void sleepUntil(double deadline);
  // Sleeps, with no timeout, until the page has taken a key.
  void awaitKey();
  // Gives the browser a turn if the game has kept the thread for longer
  // than a frame: a loop that never sleeps must not freeze the page.
  void keepResponsive();

 private:
  static constexpr double longestTurnMilliseconds = 50;
  double lastTurn_;  // when the browser last had the thread
};

}  // namespace pivrak
