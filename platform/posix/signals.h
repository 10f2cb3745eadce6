#pragma once
// The signals the program acts on. Handlers only record and wake the waits:
// each writes a byte into a pipe that every wait also watches, so that no
// signal is lost between a look at the flags and the wait. The main path
// acts on the flags (Terminal::service). The one exception is a crash, where
// a prepared restore runs in the handler, on a stack of its own.

#include <termios.h>

namespace pivrak::signals {

// Installs the handlers, each only where the signal is at its default, so
// that signals ignored by whoever started us (nohup) stay ignored.
void install();
// Puts the defaults back where our handlers are installed.
void uninstall();

// The read end of the wake-up pipe (-1 before install): readable once a
// signal has come since the last takeWoken.
int wakeFd();
// Whether a signal came (or a wait saw a stop waiting, noteStopReady) since
// the last call; empties the wake-up pipe. Called before the flags are
// looked at, which need no look while it answers false.
bool takeWoken();
void noteStopReady();
// Where the system holds a stop asked for as a pending SIGTSTP (Linux): a
// descriptor that is readable while one waits; else -1.
int stopFd();

// The first termination signal that came, or 0. It stays pending.
int termination();
// A stop was asked for and no continue came after it.
bool stopWanted();
// Stops the process as SIGTSTP does, unless a continue came meanwhile;
// returns once continued. Where the system holds the stop, it settles a
// race with a continue itself; elsewhere a continue that comes in the
// instant before the stop is taken is lost, and the next one continues.
void stopNow();
// Each true once per continue and per resize.
bool takeContinued();
bool takeResized();

// Ends the process by the signal, as its default action does.
[[noreturn]] void endBy(int signal);

// What a crash handler puts back at once: a terminal's modes (slot 0 for the
// terminal that shows the screen, slot 1 for a second one the keys come
// from), and on the screen's terminal the colours and the cursor.
void armEmergency(int slot, int fd, const termios& modes, bool showsScreen);
void disarmEmergency(int slot);

// Marks fd as switched to non-blocking, its old flags in oldFlags, so that a
// crash in between puts them back; -1 when nothing is switched.
void noteNonBlocking(int fd, int oldFlags);

}  // namespace pivrak::signals
