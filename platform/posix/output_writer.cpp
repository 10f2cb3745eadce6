#include "platform/posix/output_writer.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

#include "platform/posix/crash_restore.h"
#include "platform/posix/descriptor_place.h"
#include "platform/posix/same_terminal.h"
#include "platform/posix/signal_wait.h"
#include "platform/posix/waiting.h"

namespace pivrak {

namespace {

int ownNumber(int fd) { return placedForSelect(::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)); }

// "/proc/self/fd/N".
void procLink(int fd, char (&link)[32]) {
  constexpr char prefix[] = "/proc/self/fd/";
  std::size_t end = sizeof prefix - 1;
  std::memcpy(link, prefix, end);
  char digits[12] = {};
  std::size_t count = 0;
  for (auto value = static_cast<unsigned>(fd); count == 0 || value != 0; value /= 10) {
    digits[count++] = static_cast<char>('0' + value % 10);
  }
  while (count > 0) link[end++] = digits[--count];
  link[end] = '\0';
}

// The terminal's name. Where /proc/self/fd names it (Linux), read there as
// ttyname_r itself does, which would page in more of the C library for
// this one call; elsewhere from ttyname_r.
bool terminalName(const char* link, int fd, char* name, std::size_t size) {
  const ssize_t got = ::readlink(link, name, size - 1);
  if (got > 0 && name[0] == '/') {
    name[got] = '\0';
    return true;
  }
  return ::ttyname_r(fd, name, size) == 0;
}

// O_NOCTTY: it never becomes the controlling terminal; O_NONBLOCK also
// keeps the open from waiting for a modem line.
int openForWriting(const char* path) {
  return placedForSelect(::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

// The terminal opened anew: a description of our own, so that its
// O_NONBLOCK is ours. /proc/self/fd/N, where it exists, opens the very file
// that fd is; a name is only a guess (in another mount namespace it may
// name another terminal, or it may have gone to another file since), kept
// only when the file it opens is fd's own.
int ownDescription(int fd) {
  char link[32];
  procLink(fd, link);
  int own = openForWriting(link);
  if (own < 0) {
    char name[256];
    if (!terminalName(link, fd, name, sizeof name)) return -1;
    own = openForWriting(name);
  }
  if (own >= 0 && !sameTerminal(fd, own)) {
    ::close(own);
    return -1;
  }
  return own;
}

bool passed(const timespec& deadline) {
  const timespec left = timeLeft(deadline);
  return left.tv_sec == 0 && left.tv_nsec == 0;
}

// Whether fd takes output before deadline.
bool roomBefore(int fd, const timespec& deadline) {
  while (true) {
    const timespec left = timeLeft(deadline);
    timeval wait{left.tv_sec, static_cast<suseconds_t>(left.tv_nsec / 1000)};
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(fd, &writable);
    const int ready = ::select(fd + 1, nullptr, &writable, nullptr, &wait);
    if (ready != -1 || errno != EINTR) return ready > 0;
  }
}

// A timer that cuts a blocking write short at deadline (0: none). It goes
// on every millisecond after that: a short timer may run out before the
// write has begun, and the write would then wait for a reader with nothing
// left to cut it short.
void setTimer(const timespec& left) {
  itimerval timer{};
  timer.it_value = {left.tv_sec, static_cast<suseconds_t>(left.tv_nsec / 1000)};
  if (timer.it_value.tv_sec != 0 || timer.it_value.tv_usec != 0) timer.it_interval = {0, 1000};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

// SIGALRM caught, for as long as this lives, by a handler that only
// interrupts, whatever the program was started with; the timer stopped
// when it goes.
class AlarmCaught {
 public:
  AlarmCaught() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &saved_);
  }
  ~AlarmCaught() {
    setTimer({});
    ::sigaction(SIGALRM, &saved_, nullptr);
  }
  AlarmCaught(const AlarmCaught&) = delete;
  AlarmCaught& operator=(const AlarmCaught&) = delete;

 private:
  struct sigaction saved_ {};
};

}  // namespace

OutputWriter::OutputWriter(int fd, bool terminal) : fd_(fd), terminal_(terminal) {
  if (terminal) own_ = ownDescription(fd);
  nonBlocking_ = own_ >= 0;
  if (!nonBlocking_) own_ = ownNumber(fd);
}

OutputWriter::~OutputWriter() {
  if (own_ >= 0) ::close(own_);
}

OutputWriter::Step OutputWriter::writeSome(std::string_view& rest) {
  ssize_t written = 0;
  if (nonBlocking_) {
    written = ::write(own_, rest.data(), rest.size());
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Step::full;
  } else if (own_ >= 0) {
    return writeBlocking(rest);
  } else {
    // No descriptor to spare: a signal that comes right before this write
    // waits with it for the stream.
    written = ::write(fd_, rest.data(), rest.size());
  }
  if (written > 0) {
    rest.remove_prefix(static_cast<std::size_t>(written));
    return Step::wrote;
  }
  if (written < 0 && errno == EINTR) return Step::interrupted;
  return Step::gone;
}

OutputWriter::Step OutputWriter::writeBlocking(std::string_view& rest) {
  ssize_t written = -1;
  int error = EINTR;
  if (signals::beginBlockingCall(own_)) {
    written = ::write(own_, rest.data(), rest.size());
    error = errno;
  }
  if (!signals::endBlockingCall()) {
    // A handler closed our number: the write, if it was made at all, found
    // it closed (EBADF) or was interrupted. The same number again, for the
    // stream: the crash restore knows it.
    if (written < 0) error = EINTR;
    int again = -1;
    while ((again = ::dup2(fd_, own_)) < 0 && errno == EINTR) {
    }
    if (again == own_) {
      ::fcntl(own_, F_SETFD, FD_CLOEXEC);
    } else {
      own_ = -1;
    }
  }
  if (written > 0) {
    rest.remove_prefix(static_cast<std::size_t>(written));
    return Step::wrote;
  }
  return written < 0 && error == EINTR ? Step::interrupted : Step::gone;
}

OutputWriter::Written OutputWriter::write(std::string_view& rest) {
  while (!rest.empty()) {
    const std::size_t size = rest.size();
    const Step step = writeSome(rest);
    // Part of it out: a crash now has a sequence to cancel.
    if (terminal_ && rest.size() != size && !rest.empty()) crashrestore::noteCutWrite(true);
    switch (step) {
      case Step::wrote: break;
      case Step::full:
        if (waitWritable(own_) == WaitResult::signal) return Written::interrupted;
        break;
      case Step::interrupted: return Written::interrupted;
      case Step::gone: return Written::gone;
    }
  }
  if (terminal_) crashrestore::noteCutWrite(false);
  return Written::all;
}

bool OutputWriter::writeUntil(std::string_view& rest, const timespec& deadline) {
  const int out = fd();
  if (out < 0) return rest.empty();
  if (nonBlocking_) {
    while (!rest.empty()) {
      const Step step = writeSome(rest);
      if (step == Step::gone) break;
      if (step == Step::full && (passed(deadline) || !roomBefore(out, deadline))) break;
    }
    return rest.empty();
  }
  const AlarmCaught alarm;
  while (!rest.empty() && roomBefore(out, deadline)) {
    // At least a microsecond: a zero timer is none.
    timespec left = timeLeft(deadline);
    if (left.tv_sec == 0 && left.tv_nsec < 1000) left.tv_nsec = 1000;
    setTimer(left);
    const ssize_t written = ::write(out, rest.data(), rest.size());
    setTimer({});
    if (written > 0) {
      rest.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 || errno != EINTR || passed(deadline)) {
      break;
    }
  }
  return rest.empty();
}

bool OutputWriter::writeAtOnce(std::string_view& rest) {
  while (nonBlocking_ && !rest.empty()) {
    const Step step = writeSome(rest);
    if (step == Step::full || step == Step::gone) break;
  }
  return rest.empty();
}

}  // namespace pivrak
