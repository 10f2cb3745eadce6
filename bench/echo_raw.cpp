// The floor for key-to-screen latency: a terminal in raw mode that sends
// back every byte it reads, with one blocking read and one write per chunk.
// Prints "ECHO" first, so that the time to a first output can be compared.

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool writeAll(const char* bytes, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

}  // namespace

int main() {
  termios saved{};
  const bool isTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (isTerminal) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  bool open = writeAll("ECHO", 4);
  char buffer[256];
  while (open) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of input or a hung-up terminal
    open = writeAll(buffer, got);
  }
  if (isTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
