#pragma once
// Redirected standard input and output: one byte per key poll, printed text
// with CR LF line ends. Both are buffered; the output is flushed before every
// read that could wait and at the end. Every wait also acts on signals.

#include <cstddef>
#include <memory>

#include "console/stream_buffer.h"
#include "console/text_console.h"
#include "platform/posix/output_watch.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/waiting.h"

namespace pivrak {

class StreamOutput : public ConsoleOutput {
 public:
  StreamOutput(OutputWriter& writer, SignalService& signals);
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
  static constexpr std::size_t capacity = std::size_t{64} * 1024;
  // output: flushed before a read that could wait (may be null); watch:
  // the output side, looked at while a read waits (may be null).
  StreamKeys(int fd, StreamBuffer* output, SignalService& signals,
             const OutputWatch* watch = nullptr);
  TextValue pollKey(bool idle) override;
  // Redirected input is read as it comes; nothing is typed ahead to drop.
  void discardPending() override {}
  bool isTerminal() const override { return false; }

 private:
  void refill();

  int fd_;
  StreamBuffer* output_;
  SignalService& signals_;
  const OutputWatch* watch_;
  std::unique_ptr<unsigned char[]> buffer_;  // on the heap: the stack may be small
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace pivrak
