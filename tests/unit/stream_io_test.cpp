// Redirected streams as every platform has them, over a scripted read:
// bytes as keys a buffer at a time, the printed text flushed before each
// read, the end of the input as the end of the run, and the output flushed
// at the end.

#include "console/stream_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "errors/program_end.h"

namespace pivrak {
namespace {

// Each read hands out the next of its chunks (0 bytes at the end), noting
// what the output had sent by then.
class ScriptedBytes : public ByteSource {
 public:
  explicit ScriptedBytes(const std::string* sent = nullptr) : sent_(sent) {}
  std::size_t read(std::span<unsigned char> bytes) override {
    sentAtRead.push_back(sent_ != nullptr ? *sent_ : "");
    if (chunks.empty()) return 0;
    std::string& chunk = chunks.front();
    const std::size_t count = std::min(chunk.size(), bytes.size());
    std::copy_n(chunk.begin(), count, bytes.begin());
    chunk.erase(0, count);
    if (chunk.empty()) chunks.pop_front();
    return count;
  }

  std::deque<std::string> chunks;
  std::vector<std::string> sentAtRead;

 private:
  const std::string* sent_;
};

TEST(StreamKeys, EachByteIsOneKeyAndAReadServesManyPolls) {
  ScriptedBytes bytes;
  const std::string binary{'q', '\x1a', '\r', '\n', '\0', '\xff'};
  bytes.chunks = {binary, "s"};
  StreamKeys keys(bytes, nullptr);
  for (const char byte : binary) {
    EXPECT_EQ(keys.pollKey(false), TextValue::ofCode(static_cast<unsigned char>(byte)));
  }
  EXPECT_EQ(bytes.sentAtRead.size(), 1U);
  EXPECT_EQ(keys.pollKey(true), "s");
  EXPECT_THROW(keys.pollKey(false), ProgramEnd);
  // The end stays the end.
  EXPECT_THROW(keys.pollKey(false), ProgramEnd);
  EXPECT_FALSE(keys.isTerminal());
}

TEST(StreamKeys, ALongInputIsReadAFullBufferACall) {
  ScriptedBytes bytes;
  bytes.chunks = {std::string(StreamKeys::capacity + 10, ' ')};
  StreamKeys keys(bytes, nullptr);
  for (std::size_t i = 0; i < StreamKeys::capacity + 10; ++i) ASSERT_EQ(keys.pollKey(false), " ");
  EXPECT_EQ(bytes.sentAtRead.size(), 2U);
}

TEST(StreamKeys, WhatWasPrintedIsFlushedBeforeEachRead) {
  std::string sent;
  StreamBuffer output([&sent](std::string_view piece) { sent.append(piece); });
  ScriptedBytes bytes(&sent);
  bytes.chunks = {"qx"};
  StreamKeys keys(bytes, &output);
  output.append("prompt");
  EXPECT_EQ(keys.pollKey(false), "q");
  // No read for the second key: what is printed meanwhile may wait.
  output.append(" more");
  EXPECT_EQ(keys.pollKey(false), "x");
  EXPECT_EQ(sent, "prompt");
  EXPECT_THROW(keys.pollKey(false), ProgramEnd);
  EXPECT_EQ(bytes.sentAtRead, (std::vector<std::string>{"prompt", "prompt more"}));
}

TEST(StreamOutput, WritesBytesUnchangedAndFlushesAtTheEnd) {
  std::string sent;
  {
    StreamOutput stream([&sent](std::string_view piece) { sent.append(piece); });
    EXPECT_FALSE(stream.isTerminal());
    stream.stream()->append("a\nb\x1a");
    stream.stream()->appendLineEnd();
    EXPECT_EQ(sent, "");
  }
  EXPECT_EQ(sent, "a\nb\x1a\r\n");
}

TEST(StreamOutput, AReaderGoneAtTheVeryEndIsNotAnError) {
  EXPECT_NO_THROW({
    StreamOutput stream([](std::string_view) { throw ProgramEnd{}; });
    stream.stream()->append("lost");
  });
}

}  // namespace
}  // namespace pivrak
