#include "platform/posix/waiting.h"

#include <sys/select.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "errors/program_end.h"
#include "platform/posix/output_watch.h"
#include "platform/posix/signal_wait.h"

namespace pivrak {

namespace {

constexpr long long nanosecondsPerSecond = 1'000'000'000;

// pselect, with no signal lost between the caller's last look at them and
// the wait: the wake-up pipe takes care of that where it exists; without it
// the recorded signals are blocked for the last look and unblocked by the
// wait itself.
int select(int count, fd_set* readSet, fd_set* writeSet, const timespec* timeout) {
  if (signals::wakeFd() >= 0) return ::pselect(count, readSet, writeSet, nullptr, timeout, nullptr);
  sigset_t during;
  ::sigprocmask(SIG_BLOCK, &signals::recordedSignals(), &during);
  int result = -1;
  int error = EINTR;
  if (!signals::signalCame()) {
    result = ::pselect(count, readSet, writeSet, nullptr, timeout, &during);
    error = errno;
  }
  ::sigprocmask(SIG_SETMASK, &during, nullptr);
  errno = error;
  return result;
}

WaitResult waitFor(int fd, bool forWriting, const timespec* timeout, OutputWatch* watch) {
  fd_set readSet;
  fd_set writeSet;
  FD_ZERO(&readSet);
  FD_ZERO(&writeSet);
  const int wake = signals::wakeFd();
  const int stop = signals::stopFd();
  const int watched = watch != nullptr ? watch->fd() : -1;
  for (const int other : {wake, stop, watched}) {
    if (other >= 0) FD_SET(other, &readSet);
  }
  if (fd >= 0) FD_SET(fd, forWriting ? &writeSet : &readSet);
  const int count = select(std::max({fd, wake, stop, watched}) + 1, &readSet, &writeSet, timeout);
  if (count < 0) {
    if (errno == EINTR) return WaitResult::signal;
    throw ProgramEnd{};  // EBADF: the stream is gone
  }
  if (count == 0) return WaitResult::timeout;
  if (wake >= 0 && FD_ISSET(wake, &readSet)) return WaitResult::signal;
  if (stop >= 0 && FD_ISSET(stop, &readSet)) {
    signals::noteStopReady();
    return WaitResult::signal;
  }
  if (watched >= 0 && FD_ISSET(watched, &readSet)) {
    watch->look();
    return WaitResult::signal;
  }
  if (watch != nullptr) watch->keysCame();
  return WaitResult::ready;
}

}  // namespace

WaitResult waitReadable(int fd, const timespec* timeout, OutputWatch* watch) {
  return waitFor(fd, false, timeout, watch);
}

WaitResult waitWritable(int fd) { return waitFor(fd, true, nullptr, nullptr); }

timespec monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

timespec addNanoseconds(timespec time, long long nanoseconds) {
  const long long total = time.tv_nsec + nanoseconds;
  time.tv_sec += static_cast<std::time_t>(total / nanosecondsPerSecond);
  time.tv_nsec = static_cast<long>(total % nanosecondsPerSecond);
  return time;
}

timespec timeLeft(const timespec& deadline) {
  const timespec now = monotonicNow();
  const long long left =
      (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * nanosecondsPerSecond +
      (deadline.tv_nsec - now.tv_nsec);
  return addNanoseconds(timespec{}, std::max(left, 0LL));
}

}  // namespace pivrak
