#pragma once
// The signals the program acts on. Handlers only record and wake the waits:
// each writes a byte into a pipe that every wait also watches, so that no
// signal is lost between a look at what came and the wait; without the pipe
// the waits unblock the signals for the wait alone (pselect's mask), and a
// blocking call is cut short by a handler that closes its descriptor
// (signal_wait.h holds what the waits and those calls need). The main path
// takes the events and acts on them (Session). The one exception is a
// crash, where a prepared restore runs in the handler (crash_restore.h).

namespace pivrak::signals {

// Installs the handlers, each only where the signal is at its default, so
// that signals ignored by whoever started us (nohup) stay ignored.
void install();
// Gives the signals back: the defaults where our handlers are installed.
void uninstall();

// What the handlers recorded since the last look.
struct Events {
  // The first termination signal that came, or 0. It stays pending, and is
  // told at every look.
  int termination = 0;
  // A stop was asked for and no continue came after it. From this look the
  // stop is in hand until stopNow: its give-back waits for the output, with
  // no wait or blocking call cut short by the stop itself.
  bool stop = false;
  bool continued = false;
  bool resized = false;

  bool any() const { return termination != 0 || stop || continued || resized; }
};
// Takes what came; costs no system call while nothing came.
Events takeEvents();

// Stops the process as SIGTSTP does, unless a continue came meanwhile;
// returns once continued, which the next look tells. Where the system holds
// the stop, it settles a race with a continue itself; elsewhere a continue
// that comes in the instant before the stop is taken is lost, and the next
// one continues.
void stopNow();

// Ends the process by the signal, as its default action does.
[[noreturn]] void endBy(int signal);

}  // namespace pivrak::signals
