// Reference loads for idle CPU: poll(2) on standard input in a loop with a
// timeout of argv[1] milliseconds (0 spins). Input is read and dropped; the
// loop ends when the input ends or the terminal hangs up.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
  const int timeout = argc > 1 ? std::atoi(argv[1]) : 0;
  char buffer[256];
  for (;;) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const int count = ::poll(&ready, 1, timeout);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return 1;
    if (count == 0) continue;
    if ((ready.revents & POLLIN) == 0) return 0;
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0 && !(got < 0 && (errno == EINTR || errno == EAGAIN))) return 0;
  }
}
