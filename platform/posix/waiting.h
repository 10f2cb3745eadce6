#pragma once
// Waits for a file descriptor that also end when a signal comes: the
// handlers' wake-up pipe is watched beside it, and without the pipe the
// signals are blocked from the last look at them to the wait, which
// unblocks them for itself (pselect's mask). select(), not poll(): macOS's
// poll() does not serve terminals (it answers POLLNVAL for devices).

#include <ctime>

namespace pivrak {

class OutputWatch;

enum class WaitResult { ready, signal, timeout };

// Until fd has bytes to read (or its end, or a hang-up), a signal comes, or
// the timeout passes; a null timeout waits as long as it takes. fd -1 waits
// for a signal or the timeout alone. With a watch, the output side's end
// also ends the wait: the run ends (ProgramEnd), or the wait answers signal
// when the watch found nothing to end it for.
WaitResult waitReadable(int fd, const timespec* timeout, OutputWatch* watch = nullptr);
// Until fd takes output or a signal comes, a stop that waits included
// (unless it is in hand: its give-back waits with the output).
WaitResult waitWritable(int fd);

// The monotonic clock, and what is left of the time to a deadline on it
// (zero once it has passed).
timespec monotonicNow();
timespec timeLeft(const timespec& deadline);
timespec addNanoseconds(timespec time, long long nanoseconds);

}  // namespace pivrak
