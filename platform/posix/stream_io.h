#pragma once
// Redirected standard input and output: one byte per key poll, printed text
// with CR LF line ends. Both are buffered; the output is flushed before every
// read that could wait and at the end.

#include <cstddef>

#include "console/stream_buffer.h"
#include "console/text_console.h"

namespace pivrak {

class Terminal;

class StreamOutput : public ConsoleOutput {
 public:
  explicit StreamOutput(int fd);
  ~StreamOutput() override;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;
  void present(const Screen&) override {}
  StreamBuffer* stream() override { return &buffer_; }
  bool isTerminal() const override { return false; }

 private:
  StreamBuffer buffer_;
};

class StreamKeys : public KeySource {
 public:
  // output: flushed before a read that could wait; terminal: serviced when a
  // signal interrupts the read (either may be null).
  StreamKeys(int fd, StreamBuffer* output, Terminal* terminal)  // NOLINT(*-member-init)
      : fd_(fd), output_(output), terminal_(terminal) {}
  TextValue pollKey(bool idle) override;
  // Redirected input is read as it comes; nothing is typed ahead to drop.
  void discardPending() override {}
  bool isTerminal() const override { return false; }

 private:
  void refill();

  int fd_;
  StreamBuffer* output_;
  Terminal* terminal_;
  unsigned char buffer_[64 * 1024];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace pivrak
