#pragma once
// The end of the run, asked for from outside the game's thread: the console
// window closed, a logoff or a shutdown (control_events). Key polls, reads
// and pauses end the run once it is asked for.

#include "platform/windows/win32.h"

namespace pivrak {

bool endRequested();
// Set along with endRequested, for waits that must end at once; null until
// prepareEndRequest.
HANDLE endEvent();
// WaitForMultipleObjects on object and, where there is one, endEvent():
// WAIT_OBJECT_0 when object is signalled first.
DWORD waitUnlessEnded(HANDLE object, DWORD milliseconds);

// Makes the event, once, before anything that may ask for the end runs.
void prepareEndRequest();
// Asks for the end: the flag, then the event.
void requestEnd();

}  // namespace pivrak
