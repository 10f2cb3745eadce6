#pragma once
// What reaches the process from outside the game's thread, as signals do on
// POSIX: the console's control events and the crashes. Ctrl+C and
// Ctrl+Break are dropped (they never end the run); closing the window,
// logging off and shutting down ask the game's thread for the end
// (end_request.h), which gives the console back on its way out, and if it
// does not answer in time the console is given back from the event's own
// thread. A crash (an unhandled exception, abort) gives it back before the
// process goes.

namespace pivrak {

class ConsoleSession;

namespace control_events {

// Installs the control handler and the crash filters, once.
void install();
// The session that a crash or an unanswered close gives back; null for none.
void guard(ConsoleSession* session);
// Forgets session where it is the one guarded.
void unguard(ConsoleSession* session);

}  // namespace control_events

}  // namespace pivrak
