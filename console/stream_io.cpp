#include "console/stream_io.h"

#include "errors/program_end.h"

namespace pivrak {

StreamKeys::StreamKeys(ByteSource& source, StreamBuffer* output)
    : source_(source), output_(output), buffer_(new unsigned char[capacity]) {}

TextValue StreamKeys::pollKey(bool /*idle*/) {
  if (next_ == end_) refill();
  return TextValue::ofCode(buffer_[next_++]);
}

void StreamKeys::refill() {
  if (output_ != nullptr) output_->flush();
  const std::size_t got = source_.read(std::span(buffer_.get(), capacity));
  if (got == 0) throw ProgramEnd{};  // the end of the input ends the run normally
  next_ = 0;
  end_ = got;
}

StreamOutput::~StreamOutput() {
  try {
    buffer_.flush();
  } catch (const ProgramEnd&) {
    // A closed pipe at the very end: nothing more to say.
  }
}

}  // namespace pivrak
