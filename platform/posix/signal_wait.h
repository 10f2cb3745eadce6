#pragma once
// What the waits and the blocking calls need of the signal handlers
// (signals.h): the wake-up pipe, the stop the system holds, and a blocking
// call that a handler cuts short.

#include <csignal>

namespace pivrak::signals {

// The read end of the wake-up pipe (-1 before install, or when it could not
// be opened): readable once a signal has come since the last takeEvents.
int wakeFd();
// Whether a signal came since the last takeEvents, without taking it: the
// last look before a wait that has no wake-up pipe.
bool signalCame();
// Where the system holds a stop asked for as a pending SIGTSTP (Linux): a
// descriptor that is readable while one waits; else -1, and -1 while the
// stop is in hand (from the look that tells it to stopNow).
int stopFd();
// A wait saw stopFd readable: the next takeEvents looks for the stop.
void noteStopReady();
// The signals whose handlers record (empty before install).
const sigset_t& recordedSignals();

// A blocking call that a signal must cut short wherever it lands: fd is a
// descriptor number of the caller's own (a dup), and from here on a
// recording handler closes it, so that a call not yet made fails at once
// with EBADF instead of waiting with the signal unseen (a call already
// waiting is interrupted as usual: no handler restarts calls). A stop held
// by the system is taken by a handler meanwhile, and held again after.
// False when a signal has come already: make no call then. Either way
// endBlockingCall follows.
bool beginBlockingCall(int fd);
// False when a handler closed the descriptor meanwhile.
bool endBlockingCall();

}  // namespace pivrak::signals
