#pragma once
// The buffer that printed text collects in when standard output is not the
// terminal. Appends are inline and cheap: the play loop writes several small
// pieces on every pass.

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace pivrak {

class StreamBuffer {
 public:
  // Where full buffers go: a file descriptor, or a test's string.
  using Sink = std::function<void(std::string_view)>;

  // On the heap, not in the owner's frame: the stack may be small. The data
  // is written before it is read: no need to clear 64 KiB first.
  explicit StreamBuffer(Sink sink) : sink_(std::move(sink)), data_(new char[capacity]) {}
  ~StreamBuffer() = default;
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  StreamBuffer(StreamBuffer&&) = delete;
  StreamBuffer& operator=(StreamBuffer&&) = delete;

  void append(std::string_view bytes) {
    if (bytes.size() > capacity - used_) {
      appendPastTheEnd(bytes);
      return;
    }
    std::memcpy(data_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  // The two bytes of a line end, without a call.
  void appendLineEnd() {
    if (capacity - used_ < 2) flush();
    data_[used_] = '\r';
    data_[used_ + 1] = '\n';
    used_ += 2;
  }
  // Hands what is buffered to the sink.
  void flush();

 private:
  static constexpr std::size_t capacity = std::size_t{64} * 1024;
  void appendPastTheEnd(std::string_view bytes);

  Sink sink_;
  std::size_t used_ = 0;
  std::unique_ptr<char[]> data_;
};

}  // namespace pivrak
