#pragma once
// The signals the program acts on. Handlers only record and wake the waits:
// each writes a byte into a pipe that every wait also watches, so that no
// signal is lost between a look at the flags and the wait; without the pipe
// the waits unblock the signals for the wait alone (pselect's mask), and a
// blocking call is cut short by a handler that closes its descriptor. The
// main path acts on the flags (Terminal::service). The one exception is a
// crash, where a prepared restore runs in the handler, on a stack of its own.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace pivrak::signals {

// Installs the handlers, each only where the signal is at its default, so
// that signals ignored by whoever started us (nohup) stay ignored.
void install();
// Puts the defaults back where our handlers are installed.
void uninstall();

// The read end of the wake-up pipe (-1 before install, or when it could not
// be opened): readable once a signal has come since the last takeWoken.
int wakeFd();
// Whether a signal came (or a wait saw a stop waiting, noteStopReady) since
// the last call; empties the wake-up pipe. Called before the flags are
// looked at, which need no look while it answers false.
bool takeWoken();
// The same question without emptying anything: the last look before a wait.
bool signalCame();
void noteStopReady();
// Where the system holds a stop asked for as a pending SIGTSTP (Linux): a
// descriptor that is readable while one waits; else -1, and -1 while the
// stop is in hand (stopWanted to stopNow).
int stopFd();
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

// The first termination signal that came, or 0. It stays pending.
int termination();
// A stop was asked for and no continue came after it. When true, the stop
// is in hand until stopNow: its give-back waits for the output, with no
// wait or blocking call cut short by the stop itself.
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
// from), and on the screen's terminal the prepared restore.
void armEmergency(int slot, int fd, const termios& modes, bool showsScreen);
void disarmEmergency(int slot);
// Where the crash restore is written: fd, and whether writes to it never
// block (a description of the program's own); a blocking one is written
// only when it takes output, and an alarm bounds the write.
void setScreenOutput(int fd, bool nonBlocking);
// The restore's bytes, prepared on the main path whenever they change: the
// cursor placed at the console's cursor, the colours reset, the cursor shown.
constexpr std::size_t restoreCapacity = 48;
void prepareRestore(std::string_view bytes);
// A write to the screen's terminal stands cut, perhaps inside a sequence:
// the restore then begins with CAN, which cancels it.
void noteCutWrite(bool cut);

}  // namespace pivrak::signals
