#pragma once
// Installing a handler and taking it away again, as every handler of the
// program is installed: only where the signal is at its default, so that
// signals ignored by whoever started us (nohup) stay ignored, and given
// back only where the handler is still ours.

#include <csignal>

namespace pivrak::signalactions {

// Installs handler with the signals blocked while it runs and the flags
// given; true when it was installed.
inline bool catchIfDefault(int signal, void (*handler)(int), const sigset_t& blocked, int flags) {
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return false;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = blocked;
  action.sa_flags = flags;
  return ::sigaction(signal, &action, nullptr) == 0;
}

// Puts the default back where handler is installed; true when it was.
inline bool restoreDefault(int signal, void (*handler)(int)) {
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != handler) return false;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return ::sigaction(signal, &action, nullptr) == 0;
}

}  // namespace pivrak::signalactions
