#include "platform/posix/writer_left_behind.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/posix/signals.h"

namespace pivrak {

namespace {

void setAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

volatile std::sig_atomic_t timeUp = 0;

void onAlarm(int) { timeUp = 1; }

[[noreturn]] void writeThenExit(int fd, bool ownDescription, std::string_view bytes,
                                const AfterLastWrite* after) {
  // The session may end with the program (the program leading it, as in a
  // terminal's "-e", or a leader that ends with it): the hang-up that the
  // kernel then sends the terminal's foreground group must not take the
  // writer with it. So it leaves that group (the parent sees to it too,
  // before it ends) and ignores SIGHUP; a terminal that really hangs up ends
  // its write with EIO.
  setAction(SIGHUP, SIG_IGN);
  ::setpgid(0, 0);
  // Outside job control from now on: no stop holds it, and a background
  // write to a terminal with TOSTOP set goes through.
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) setAction(signal, SIG_IGN);
  signals::uninstall();  // the defaults end it: a kill
  // Its alarm ends the write, and what follows the write still runs.
  setAction(SIGALRM, onAlarm);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::alarm(static_cast<unsigned>(writerLeftBehindLife.count()));
  // Nothing else of the program's is kept open by it.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (stream != fd) ::close(stream);
  }
  // One blocking write holds the terminal's writers off until it is done.
  if (ownDescription) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  while (!bytes.empty() && timeUp == 0) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // EIO: the terminal hung up; or the time is up
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (after != nullptr) after->afterWrite(fd);
  ::_exit(0);
}

}  // namespace

bool writeAfterTheEnd(int fd, bool ownDescription, std::string_view bytes,
                      const AfterLastWrite* after) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) writeThenExit(fd, ownDescription, bytes, after);
  // A group of its own before we end, whichever of the two runs first.
  ::setpgid(child, child);
  const timespec step{0, 1'000'000};
  for (auto waited = std::chrono::milliseconds{}; waited < writerLeftBehindHeadStart;
       waited += std::chrono::milliseconds{1}) {
    if (::waitpid(child, nullptr, WNOHANG) != 0) break;  // done already
    ::nanosleep(&step, nullptr);
  }
  return true;
}

}  // namespace pivrak
