// The buffer of redirected output: what goes to the sink, when, and whole.

#include "console/stream_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pivrak {
namespace {

constexpr std::size_t capacity = std::size_t{64} * 1024;

// Bytes that differ along the piece, so that order and wholeness show.
std::string piece(std::size_t size, char first) {
  std::string bytes(size, first);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(first + static_cast<char>(i % 7));
  return bytes;
}

TEST(StreamBuffer, APieceIsBufferedUpToTheCapacityAndBeyondItGoesWholeAtOnce) {
  struct Case {
    const char* name;
    std::size_t pending;  // already in the buffer
    std::size_t size;
    std::vector<std::size_t> sentAtAppend;  // the sizes the sink got by then
  };
  const Case cases[] = {
      {"fills the buffer exactly", 0, capacity, {}},
      {"one byte past it", 0, capacity + 1, {capacity + 1}},
      {"past it, after pending bytes", 2, capacity + 2, {2, capacity + 2}},
      {"more than the room left", 2, capacity - 1, {2}},
      {"a piece several times the capacity", 0, 5 * capacity + 3, {5 * capacity + 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> sent;
    StreamBuffer buffer([&sent](std::string_view bytes) { sent.emplace_back(bytes); });
    const std::string pending = piece(c.pending, 'a');
    const std::string big = piece(c.size, 'A');
    buffer.append(pending);
    buffer.append(big);
    std::vector<std::size_t> sizes(sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) sizes[i] = sent[i].size();
    EXPECT_EQ(sizes, c.sentAtAppend);
    buffer.flush();
    std::string all;
    for (const std::string& bytes : sent) all += bytes;
    EXPECT_EQ(all, pending + big);
  }
}

}  // namespace
}  // namespace pivrak
