#pragma once
// Redirected standard input and output on POSIX: the bytes read as they
// come and printed text written through the output writer (console/
// stream_io.h holds what is the same everywhere). Every wait also acts on
// signals.

#include <cstddef>
#include <span>
#include <string_view>

#include "console/stream_buffer.h"
#include "console/stream_io.h"
#include "platform/posix/output_watch.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/waiting.h"

namespace pivrak {

class DescriptorBytes : public ByteSource {
 public:
  // watch: the output side, looked at while a read waits (may be null).
  DescriptorBytes(int fd, SignalService& signals, OutputWatch* watch = nullptr)
      : fd_(fd), signals_(signals), watch_(watch) {}
  std::size_t read(std::span<unsigned char> bytes) override;

 private:
  int fd_;
  SignalService& signals_;
  OutputWatch* watch_;
};

// Writes all of bytes through writer, waiting for room as it must, with
// signals acted on meanwhile; a reader that went away ends the run
// (ProgramEnd).
void writeAll(OutputWriter& writer, std::string_view bytes, SignalService& signals);

// Standard output's sink: all of the bytes through writer, with signals
// acted on while it waits.
StreamBuffer::Sink writerSink(OutputWriter& writer, SignalService& signals);

}  // namespace pivrak
