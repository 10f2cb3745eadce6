#include "console/stream_buffer.h"

namespace pivrak {

void StreamBuffer::flush() {
  if (used_ == 0) return;
  const std::string_view pending(data_.get(), used_);
  used_ = 0;  // also when the sink fails: nothing is sent twice
  sink_(pending);
}

void StreamBuffer::appendPastTheEnd(std::string_view bytes) {
  flush();
  if (bytes.size() > capacity) {
    sink_(bytes);
    return;
  }
  std::memcpy(data_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

}  // namespace pivrak
