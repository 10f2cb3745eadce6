#include "platform/posix/signals.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/posix/crash_restore.h"
#include "platform/posix/descriptor_place.h"
#include "platform/posix/pending_stop.h"
#include "platform/posix/signal_actions.h"
#include "platform/posix/signal_wait.h"

namespace pivrak::signals {

namespace {

volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t stopAsked = 0;  // cleared by a continue that comes after
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

int wakeRead = -1;
volatile std::sig_atomic_t wakeWrite = -1;
// Set with every byte into the pipe: until then there is nothing to act on,
// and a look at the flags costs no system call.
volatile std::sig_atomic_t woken = 0;

// The descriptor of a blocking call that a handler closes (beginBlockingCall).
volatile std::sig_atomic_t blockingFd = -1;
volatile std::sig_atomic_t blockingCut = 0;
// A stop held by the system goes to onStop for the blocking call under way.
bool stopLent = false;
// The main path acts on a stop (from the look that tells it to stopNow): its give-back waits
// for the output, so that neither waits nor blocking calls look at it.
bool stopInHand = false;
sigset_t emptySet() {
  sigset_t set;
  sigemptyset(&set);
  return set;
}
sigset_t recordedSet = emptySet();  // the signals caught by the handlers that record

// Signals that the program gives the terminal back for and then dies by, as
// their default action would have it. Which signals end a process by default
// differs: SIGIO does on Linux and is ignored on the BSDs and macOS.
constexpr int terminatingSignals[] = {
    SIGTERM, SIGHUP,    SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF,   SIGXCPU, SIGXFSZ,
#if defined(__linux__)
    SIGPOLL, SIGPWR,    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void wake() {
  woken = 1;
  const int saved = errno;
  const char byte = 0;
  if (wakeWrite >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
  }
  // A blocking call about to start (or under way) fails at once instead.
  if (const int fd = blockingFd; fd >= 0) {
    blockingFd = -1;
    blockingCut = 1;
    ::close(fd);
  }
  errno = saved;
}

void onTerminate(int signal) {
  if (terminationSignal == 0) terminationSignal = signal;
  wake();
}
void onStop(int) {
  stopAsked = 1;
  wake();
}
void onContinue(int) {
  stopAsked = 0;  // the later of the two wins
  continued = 1;
  wake();
}
void onResize(int) {
  resized = 1;
  wake();
}

void catchIfDefault(int signal, void (*handler)(int)) {
  // Our handlers do not interrupt one another: a stop and a continue are
  // recorded in the order they came. No SA_RESTART: a wait returns to act
  // on the flag.
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTSTP);
  sigaddset(&blocked, SIGCONT);
  if (signalactions::catchIfDefault(signal, handler, blocked, 0)) sigaddset(&recordedSet, signal);
}

void restoreDefault(int signal, void (*handler)(int)) {
  if (signalactions::restoreDefault(signal, handler)) sigdelset(&recordedSet, signal);
}

void unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

template <typename Action>
void forEachTerminating(Action action) {
  for (const int signal : terminatingSignals) action(signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) action(signal);
#endif
}

void openWakePipe() {
  int ends[2];
  if (::pipe(ends) != 0) return;  // waits then see signals only as EINTR
  for (int& end : ends) end = placedForSelect(end);
  if (ends[0] < 0 || ends[1] < 0) {
    // Started with a thousand files open: select() cannot watch these.
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
    return;
  }
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

bool takeWoken() {
  if (woken == 0) return false;
  // Cleared before the pipe is emptied: a signal in between sets it again.
  woken = 0;
  if (wakeRead >= 0) {
    char bytes[64];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
  }
  return true;
}

bool stopWanted() {
  const bool wanted = pendingstop::fd() >= 0 ? pendingstop::pending() : stopAsked != 0;
  if (wanted) stopInHand = true;
  return wanted;
}

// Continued after a stop of our own: told by the next look, as a continue
// that a handler recorded.
void noteContinued() {
  continued = 1;
  woken = 1;
}

bool takeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

bool takeResized() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

}  // namespace

void install() {
  if (wakeRead < 0) openWakePipe();
  crashrestore::catchCrashes();
  forEachTerminating([](int signal) { catchIfDefault(signal, onTerminate); });
  // Where the system can hold a stop for us, no handler takes it.
  if (!pendingstop::open()) catchIfDefault(SIGTSTP, onStop);
  catchIfDefault(SIGCONT, onContinue);
  catchIfDefault(SIGWINCH, onResize);
}

void uninstall() {
  forEachTerminating([](int signal) { restoreDefault(signal, onTerminate); });
  crashrestore::release();
  pendingstop::close();
  stopLent = false;
  stopInHand = false;
  restoreDefault(SIGTSTP, onStop);
  restoreDefault(SIGCONT, onContinue);
  restoreDefault(SIGWINCH, onResize);
}

int wakeFd() { return wakeRead; }

int stopFd() { return stopInHand ? -1 : pendingstop::fd(); }

bool signalCame() { return woken != 0; }

void noteStopReady() { woken = 1; }

const sigset_t& recordedSignals() { return recordedSet; }

bool beginBlockingCall(int fd) {
  blockingCut = 0;
  blockingFd = fd;
  // A stop that the system holds would wait with the call: for as long as
  // the call lasts, onStop takes it (one that waits already, at once) and
  // closes fd as every recording handler does. Not while a stop's own
  // give-back is written: that waits for the output.
  stopLent = pendingstop::fd() >= 0 && !stopInHand;
  if (stopLent) pendingstop::lend(onStop);
  return woken == 0;
}

bool endBlockingCall() {
  blockingFd = -1;
  if (stopLent) {
    stopLent = false;
    pendingstop::reclaim();
    // The stop that onStop took, held by the system again, which settles
    // the race with a continue from here on. A continue that came after
    // it cleared stopAsked; one in the instant between this look and the
    // raise is lost, and the next one continues.
    if (stopAsked != 0) {
      stopAsked = 0;
      ::raise(SIGTSTP);
    }
  }
  return blockingCut == 0;
}

void stopNow() {
  stopInHand = false;
  if (pendingstop::fd() >= 0) {
    pendingstop::take();
    noteContinued();
    return;
  }
  restoreDefault(SIGTSTP, onStop);
  // A continue that came after the stop was asked for cancels it: stopping
  // now would wait for a continue that has already been sent.
  if (stopAsked != 0) {
    stopAsked = 0;
    unblock(SIGTSTP);
    ::raise(SIGTSTP);  // stops here until continued
  }
  catchIfDefault(SIGTSTP, onStop);
  noteContinued();
}

Events takeEvents() {
  Events events;
  events.termination = terminationSignal;
  if (!takeWoken()) return events;
  events.stop = stopWanted();
  events.continued = takeContinued();
  events.resized = takeResized();
  return events;
}

void endBy(int signal) {
  restoreDefault(signal, onTerminate);
  unblock(signal);
  ::raise(signal);
  ::_exit(128 + signal);  // a default that does not end the process
}

}  // namespace pivrak::signals
