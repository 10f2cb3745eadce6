#pragma once
// The terminal's bytes as a descriptor: the one wait, then a read; what was
// typed ahead is dropped through the terminal's interface.

#include "platform/posix/output_watch.h"
#include "platform/posix/terminal_keys.h"

namespace pivrak {

class TerminalDescriptor : public TerminalInput {
 public:
  // watch: the output side, looked at while a read waits (may be null).
  explicit TerminalDescriptor(int fd, OutputWatch* watch = nullptr) : fd_(fd), watch_(watch) {}
  Taken take(const timespec* timeout, std::span<unsigned char> bytes) override;
  void discard() override;

 private:
  int fd_;
  OutputWatch* watch_;
};

}  // namespace pivrak
