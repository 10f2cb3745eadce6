#pragma once
// A count of the things that happen between two key polls: keys read,
// pauses, clock readings, random draws. A poll that finds no key may sleep
// until the next key only when nothing at all has happened since the
// previous empty poll: then the game is in a loop that only a key can change.

#include <cstdint>

namespace pivrak {

class Activity {
 public:
  void note() { ++count_; }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

}  // namespace pivrak
