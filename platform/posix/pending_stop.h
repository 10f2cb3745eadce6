#pragma once
// Linux only (signalfd): a stop asked for is held as a pending SIGTSTP
// instead of being taken by a handler, and taken by unblocking it. The
// system then settles every race with a continue: a SIGCONT discards a
// pending stop whenever it comes, and the program never sends a stop of its
// own (sending one discards a continue that has come but is not yet
// handled). Elsewhere open() answers false and a handler records the stop.

namespace pivrak::signals::pendingstop {

// Blocks SIGTSTP and opens a descriptor that select() sees readable while a
// SIGTSTP is pending; false where that cannot be done (not Linux, SIGTSTP
// not at its default, no descriptor left).
bool open();
// Closes it and unblocks SIGTSTP: a stop still pending then takes effect.
void close();
// The descriptor, -1 when not open.
int fd();
// A stop waits.
bool pending();
// Takes the stop that waits, if a continue has not discarded it: returns
// once continued.
void take();
// For a blocking call that a stop must cut short, which a held stop cannot
// do: from lend on, a stop goes to handler (one that waits goes at once);
// from reclaim on it is held again. A stop that the handler took is the
// caller's to hold again (raise it after reclaim).
void lend(void (*handler)(int));
void reclaim();

}  // namespace pivrak::signals::pendingstop
