#pragma once
// Redirected standard input on POSIX: the bytes read as they come, through
// the one wait (console/stream_io.h holds what is the same everywhere). A
// signal that cuts the wait short is the read's answer; its owner acts on
// it (ActingBytes).

#include <cstddef>
#include <span>

#include "platform/posix/output_watch.h"

namespace pivrak {

class DescriptorBytes {
 public:
  // What a read came to: count bytes (0 at the end of the input), or a
  // signal that came first.
  struct Read {
    std::size_t count = 0;
    bool signalCame = false;
  };

  // watch: the output side, looked at while a read waits (may be null).
  explicit DescriptorBytes(int fd, OutputWatch* watch = nullptr) : fd_(fd), watch_(watch) {}
  // Waits for bytes and takes as many as wait and fit.
  Read read(std::span<unsigned char> bytes);

 private:
  int fd_;
  OutputWatch* watch_;
};

}  // namespace pivrak
