#pragma once
// What the screen's terminal could not take when the program had to end at
// once (a termination signal while the terminal was not reading): a child
// process writes it when the terminal reads again, so that the terminal
// ends up whole (no sequence cut short, the cursor shown at the console's
// place, the colours reset) while the program itself ends at once.

#include <chrono>
#include <string_view>

namespace pivrak {

// The child's longest life: a terminal that reads no more in this time gets
// nothing more.
constexpr std::chrono::seconds writerLeftBehindLife{10};
// How long the program waits for the child before it ends itself: long
// enough for the child's write to be under way, so that what the shell
// writes once we are gone comes after it; short of the 100 ms in which a
// termination signal is acted on.
constexpr std::chrono::milliseconds writerLeftBehindHeadStart{50};

// What the child does once its write is over, before it ends.
class AfterLastWrite {
 public:
  virtual ~AfterLastWrite() = default;
  virtual void afterWrite(int fd) const = 0;
};

// Hands bytes to a child that writes them to fd in one blocking write, and
// ends when they are written, when the terminal hangs up, or after
// writerLeftBehindLife; no stop signal stops it, and the end of the session (the
// hang-up sent to the terminal's foreground group) does not end it.
// ownDescription: fd is a description of the program's own (its O_NONBLOCK
// is cleared for the write). after: what the child does after its write
// (where the terminal's output processing was left off for the bytes, it
// puts it back), or null. False when no child could be made.
bool writeAfterTheEnd(int fd, bool ownDescription, std::string_view bytes,
                      const AfterLastWrite* after);

}  // namespace pivrak
