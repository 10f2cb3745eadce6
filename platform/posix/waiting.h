#pragma once
// Waits for a file descriptor that also end when a signal comes (the
// handlers' wake-up pipe is watched beside it), and whole writes that wait
// for a full stream in such a wait rather than in write(), so that signals
// are acted on meanwhile. select(), not poll(): macOS's poll() does not
// serve terminals (it answers POLLNVAL for devices).

#include <ctime>
#include <string_view>

namespace pivrak {

// What acts on signals that came (Terminal::service).
class SignalService {
 public:
  virtual ~SignalService() = default;
  virtual void service() = 0;
};

enum class WaitResult { ready, signal, timeout };

// Until fd has bytes to read (or its end, or a hang-up), a signal comes, or
// the timeout passes; a null timeout waits as long as it takes. fd -1 waits
// for a signal or the timeout alone.
WaitResult waitReadable(int fd, const timespec* timeout);
// Until fd takes output or a signal comes.
WaitResult waitWritable(int fd);

// The monotonic clock, and what is left of the time to a deadline on it
// (zero once it has passed).
timespec monotonicNow();
timespec timeLeft(const timespec& deadline);
timespec addNanoseconds(timespec time, long long nanoseconds);

// Writes all of rest, consuming it as it goes. While the stream is full it
// waits, and signals that come meanwhile go to signals (may be null). A
// closed pipe or a terminal that went away ends the run quietly
// (ProgramEnd).
void writeAll(int fd, std::string_view& rest, SignalService* signals);
// Writes as much of rest as the stream takes now, consuming it; true when
// all of it went.
bool writeAtOnce(int fd, std::string_view& rest);

}  // namespace pivrak
