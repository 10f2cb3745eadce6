#pragma once
// What reaches the process from outside the game's thread, as signals do on
// POSIX: the console's control events and the crashes. Ctrl+C and
// Ctrl+Break are dropped (they never end the run); closing the window,
// logging off and shutting down ask the game's thread for the end
// (end_request.h), which gives the console back on its way out, and if it
// does not answer in time the console is given back from the event's own
// thread. A crash (an unhandled exception, abort) gives it back before the
// process goes.

namespace pivrak::control_events {

// What a crash or an unanswered close gives back (the console session, which
// registers itself): this side knows only the one call it makes.
class EmergencyGiveBack {
 public:
  virtual ~EmergencyGiveBack() = default;
  // Gives the console back without drawing, from whatever thread the event
  // or the crash runs on.
  virtual void giveBackInEmergency() = 0;
};

// Installs the control handler and the crash filters, once.
void install();
// What a crash or an unanswered close gives back; null for nothing.
void guard(EmergencyGiveBack* giveBack);
// Forgets giveBack where it is the one guarded.
void unguard(EmergencyGiveBack* giveBack);

}  // namespace pivrak::control_events
