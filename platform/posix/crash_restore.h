#pragma once
// What a crash handler puts back at once, on a stack of its own: each
// terminal as it was found (through what the terminal's own interface arms
// it with), and on the screen's terminal a restore that the main path
// prepared whenever it changed (the cursor placed at the console's cursor,
// the colours reset, the cursor shown).

#include <cstddef>
#include <string_view>

namespace pivrak::crashrestore {

// Catches the crash signals that are at their default, each once: the
// restore runs, then the default ends the process. release puts the
// defaults back.
void catchCrashes();
void release();

// What puts one terminal back as it was found. It runs in the crash
// handler, so it does only what is async-signal-safe.
class PutBack {
 public:
  virtual ~PutBack() = default;
  virtual void putBack() const = 0;
};
// A terminal to put back, which must stay until disarm: slot 0 for the
// terminal that shows the screen, slot 1 for a second one the keys come
// from; on the screen's terminal the prepared restore is written after it.
void arm(int slot, const PutBack& terminal, bool showsScreen);
void disarm(int slot);
// Where the restore is written: fd, and whether writes to it never block (a
// description of the program's own); a blocking one is written only when
// it takes output, and an alarm bounds the write.
void setScreenOutput(int fd, bool nonBlocking);
// The restore's bytes, at most capacity of them.
constexpr std::size_t capacity = 48;
void prepare(std::string_view bytes);
// A write to the screen's terminal stands cut, perhaps inside a sequence:
// the restore then begins with CAN, which cancels it.
void noteCutWrite(bool cut);

}  // namespace pivrak::crashrestore
