#pragma once
// Writes standard output without changing a flag of its file description,
// which the shell, its other jobs and whoever else writes to the same
// terminal or pipe share: made non-blocking even for one write, it would
// hand them EAGAIN. On a terminal the writes go to a description of the
// same device opened anew by its name, whose O_NONBLOCK is the program's
// own: a full terminal answers EAGAIN, and the wait for it is a select that
// signals cut short. Where no such description can be had (a pipe, a file,
// a terminal whose name cannot be opened), writes block, on a descriptor
// number of the program's own (a dup) that a signal's handler closes, so
// that a signal is acted on at once however it meets the write.

#include <ctime>
#include <string_view>

namespace pivrak {

class OutputWriter {
 public:
  // fd: standard output; terminal: it is a terminal.
  OutputWriter(int fd, bool terminal);
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Standard output itself, for what is not a write (modes, size).
  int streamFd() const { return fd_; }
  // Where the writes go, and whether they never block: a description of
  // the program's own.
  int fd() const { return own_ >= 0 ? own_ : fd_; }
  bool nonBlocking() const { return nonBlocking_; }

  // How a write ended.
  enum class Written {
    all,          // nothing is left
    interrupted,  // a signal came: act on it, then write the rest
    gone,         // nobody reads any more (EPIPE, EIO): the run ends
  };
  // Writes rest until all of it went or a signal comes, consuming what
  // went; a full stream is waited for (waitWritable), a blocking one in the
  // write, which a signal cuts short. It never calls anything above it: the
  // owner of the bytes loops and acts on the signal. On a terminal a write
  // that stops inside rest stands cut for the crash restore until all of it
  // went.
  Written write(std::string_view& rest);
  // Writes as much of rest as the stream takes now, consuming it; true when
  // all of it went. Never waits, so a blocking stream gets nothing.
  bool writeAtOnce(std::string_view& rest);
  // Writes as much of rest as the stream takes until deadline (on the
  // monotonic clock), consuming it; true when all of it went. For the last
  // bytes when nothing can write them later: a blocking stream is written
  // only while it takes output, each write cut short by a timer at the
  // deadline, as the crash restore does.
  bool writeUntil(std::string_view& rest, const timespec& deadline);

 private:
  // What one write did.
  enum class Step { wrote, full, interrupted, gone };
  Step writeSome(std::string_view& rest);
  Step writeBlocking(std::string_view& rest);

  int fd_;
  int own_ = -1;  // the description of our own, or a dup of fd_
  bool nonBlocking_ = false;
  bool terminal_;
};

}  // namespace pivrak
