#include "platform/posix/waiting.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/program_end.h"
#include "platform/posix/signals.h"

namespace pivrak {

namespace {

constexpr long long nanosecondsPerSecond = 1'000'000'000;

WaitResult waitFor(int fd, bool forWriting, const timespec* timeout) {
  fd_set readSet;
  fd_set writeSet;
  FD_ZERO(&readSet);
  FD_ZERO(&writeSet);
  const int wake = signals::wakeFd();
  const int stop = signals::stopFd();
  if (wake >= 0) FD_SET(wake, &readSet);
  if (stop >= 0) FD_SET(stop, &readSet);
  if (fd >= 0) FD_SET(fd, forWriting ? &writeSet : &readSet);
  const int count =
      ::pselect(std::max({fd, wake, stop}) + 1, &readSet, &writeSet, nullptr, timeout, nullptr);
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
  return WaitResult::ready;
}

// Switches fd to non-blocking for one write and back, so that a full
// stream answers EAGAIN instead of holding the process in write(). Only
// around the call: the file description is shared with the shell.
class NonBlockingWrite {
 public:
  explicit NonBlockingWrite(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
    switched_ = flags_ >= 0 && (flags_ & O_NONBLOCK) == 0;
    if (!switched_) return;
    signals::noteNonBlocking(fd_, flags_);
    ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlockingWrite() {
    if (!switched_) return;
    ::fcntl(fd_, F_SETFL, flags_);
    signals::noteNonBlocking(-1, 0);
  }
  NonBlockingWrite(const NonBlockingWrite&) = delete;
  NonBlockingWrite& operator=(const NonBlockingWrite&) = delete;

 private:
  int fd_;
  int flags_;
  bool switched_ = false;
};

// One write without blocking, and what came of it.
enum class Written { some, full, interrupted, failed };

Written writeSome(int fd, std::string_view& rest) {
  ssize_t written = 0;
  {
    const NonBlockingWrite nonBlocking(fd);
    written = ::write(fd, rest.data(), rest.size());
  }
  if (written > 0) {
    rest.remove_prefix(static_cast<std::size_t>(written));
    return Written::some;
  }
  if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Written::full;
  if (written < 0 && errno == EINTR) return Written::interrupted;
  return Written::failed;
}

}  // namespace

WaitResult waitReadable(int fd, const timespec* timeout) { return waitFor(fd, false, timeout); }

WaitResult waitWritable(int fd) { return waitFor(fd, true, nullptr); }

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

void writeAll(int fd, std::string_view& rest, SignalService* signals) {
  while (!rest.empty()) {
    switch (writeSome(fd, rest)) {
      case Written::some: break;
      case Written::full:
        if (waitWritable(fd) == WaitResult::signal && signals != nullptr) signals->service();
        break;
      case Written::interrupted:
        if (signals != nullptr) signals->service();
        break;
      case Written::failed:
        // SIGXFSZ comes with EFBIG: the signal, not the error, ends the run.
        if (signals != nullptr) signals->service();
        throw ProgramEnd{};  // EPIPE, EIO: nobody is reading any more
    }
  }
}

bool writeAtOnce(int fd, std::string_view& rest) {
  while (!rest.empty()) {
    const Written result = writeSome(fd, rest);
    if (result == Written::full || result == Written::failed) return false;
  }
  return true;
}

}  // namespace pivrak
