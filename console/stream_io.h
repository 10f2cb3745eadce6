#pragma once
// Redirected standard input and output, the same on every platform: one
// byte per key poll, read a buffer at a time, and printed text with CR LF
// line ends. The output is flushed before every read that could wait and at
// the end. A platform gives only its read (a ByteSource) and its write (the
// output's sink).

#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include "console/stream_buffer.h"
#include "console/text_console.h"

namespace pivrak {

// Where redirected input's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Waits for bytes and takes as many as wait and fit, at least one; 0 at
  // the end of the input. May end the run itself (ProgramEnd).
  virtual std::size_t read(std::span<unsigned char> bytes) = 0;
};

class StreamKeys : public KeySource {
 public:
  static constexpr std::size_t capacity = std::size_t{64} * 1024;
  // output: flushed before a read that could wait (may be null).
  StreamKeys(ByteSource& source, StreamBuffer* output);
  // The end of the input ends the run (ProgramEnd).
  TextValue pollKey(bool idle) override;
  // Redirected input is read as it comes; nothing is typed ahead to drop.
  void discardPending() override {}
  bool isTerminal() const override { return false; }

 private:
  void refill();

  ByteSource& source_;
  StreamBuffer* output_;
  std::unique_ptr<unsigned char[]> buffer_;  // on the heap: the stack may be small
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

class StreamOutput : public ConsoleOutput {
 public:
  // sink: the platform's write of all the bytes it is given; a reader that
  // is gone ends the run (ProgramEnd).
  explicit StreamOutput(StreamBuffer::Sink sink) : buffer_(std::move(sink)) {}
  // Flushes what is left; a reader gone at the very end says nothing more.
  ~StreamOutput() override;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;
  StreamOutput(StreamOutput&&) = delete;
  StreamOutput& operator=(StreamOutput&&) = delete;

  void present(const Screen&) override {}
  StreamBuffer* stream() override { return &buffer_; }
  bool isTerminal() const override { return false; }

 private:
  StreamBuffer buffer_;
};

}  // namespace pivrak
