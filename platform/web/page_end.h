#pragma once
// The end of the run on the page. A terminal is given back when the console's
// parts go; the page, likewise, hears then that the game is done with it: it
// hands the browser its keys back and offers a new game. Nothing is drawn.

namespace pivrak {

class PageEnd {
 public:
  PageEnd() = default;
  ~PageEnd();
  PageEnd(const PageEnd&) = delete;
  PageEnd& operator=(const PageEnd&) = delete;
};

}  // namespace pivrak
