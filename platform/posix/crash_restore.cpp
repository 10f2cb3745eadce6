#include "platform/posix/crash_restore.h"

#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "platform/posix/signal_actions.h"

namespace pivrak::crashrestore {

namespace {

struct Emergency {
  volatile std::sig_atomic_t armed = 0;
  const PutBack* terminal = nullptr;
  bool showsScreen = false;
};
Emergency emergencies[2];
volatile std::sig_atomic_t screenOutputFd = -1;
volatile std::sig_atomic_t screenNonBlocking = 0;
volatile std::sig_atomic_t cutWrite = 0;
// Two buffers, so that a crash while one is being prepared finds the other
// whole.
struct Restore {
  char bytes[capacity] = {};
  std::size_t size = 0;
};
Restore restores[2];
volatile std::sig_atomic_t currentRestore = 0;

// The crash handler's own stack: a stack overflow leaves none to run on.
// Static, so that it takes nothing from main's frame.
alignas(16) char crashStack[64 * 1024];

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

bool takesOutputNow(int fd) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(fd, &writable);
  timeval none{};
  return ::select(fd + 1, nullptr, &writable, nullptr, &none) == 1;
}

// The prepared restore, after a CAN where a write stands cut. Never waits
// for a terminal that takes no output: a description of our own does not
// block, and a write to a shared one (whose flags are not ours to change)
// is made only when it takes output, under an alarm that cuts it short
// where SIGALRM is ours.
void writeRestore() {
  const int fd = screenOutputFd;
  if (fd < 0) return;
  const Restore& restore = restores[currentRestore];
  char bytes[1 + capacity];
  std::size_t size = 0;
  if (cutWrite != 0) bytes[size++] = '\x18';
  for (std::size_t i = 0; i < restore.size; ++i) bytes[size++] = restore.bytes[i];
  const bool blocks = screenNonBlocking == 0;
  if (blocks && !takesOutputNow(fd)) return;
  if (blocks) ::alarm(1);
  const char* next = bytes;
  while (size > 0) {
    const ssize_t written = ::write(fd, next, size);
    if (written <= 0) break;
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  if (blocks) ::alarm(0);
}

void onCrash(int signal) {
  for (Emergency& emergency : emergencies) {
    if (emergency.armed == 0) continue;
    emergency.armed = 0;
    emergency.terminal->putBack();
    if (emergency.showsScreen) writeRestore();
  }
  // The handler was reset to the default: the signal ends the process.
  ::raise(signal);
}

}  // namespace

void catchCrashes() {
  stack_t stack{};
  stack.ss_sp = crashStack;
  stack.ss_size = sizeof crashStack;
  ::sigaltstack(&stack, nullptr);
  // Once, on the stack of its own; then the default ends the process.
  sigset_t none;
  sigemptyset(&none);
  const auto flags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
  for (const int signal : crashSignals) signalactions::catchIfDefault(signal, onCrash, none, flags);
}

void release() {
  for (const int signal : crashSignals) signalactions::restoreDefault(signal, onCrash);
}

void arm(int slot, const PutBack& terminal, bool showsScreen) {
  Emergency& emergency = emergencies[slot];
  emergency.armed = 0;
  emergency.terminal = &terminal;
  emergency.showsScreen = showsScreen;
  emergency.armed = 1;
}

void disarm(int slot) { emergencies[slot].armed = 0; }

void setScreenOutput(int fd, bool nonBlocking) {
  screenOutputFd = -1;
  screenNonBlocking = nonBlocking ? 1 : 0;
  screenOutputFd = fd;
}

void prepare(std::string_view bytes) {
  const int next = 1 - currentRestore;
  Restore& restore = restores[next];
  restore.size = std::min(bytes.size(), capacity);
  std::memcpy(restore.bytes, bytes.data(), restore.size);
  currentRestore = next;
}

void noteCutWrite(bool cut) { cutWrite = cut ? 1 : 0; }

}  // namespace pivrak::crashrestore
