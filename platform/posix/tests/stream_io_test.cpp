// Redirected standard input on POSIX: the bytes of a descriptor as they
// come, and its end as the end of the run.

#include "platform/posix/stream_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "errors/program_end.h"
#include "platform/posix/acting_on_signals.h"

namespace pivrak {
namespace {

struct CountedSignals : SignalActor {
  int services = 0;
  void actOnSignals() override { ++services; }
};

class DescriptorBytesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(ends), 0); }
  void TearDown() override {
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
  }
  void feed(std::string_view bytes) {
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void endInput() {
    ::close(ends[1]);
    ends[1] = -1;
  }

  int ends[2] = {-1, -1};
  CountedSignals signals;
};

TEST_F(DescriptorBytesTest, TheEndOfInputEndsTheRunEvenWithEintrLeftInErrno) {
  feed("ab");
  endInput();
  DescriptorBytes descriptor(ends[0]);
  ActingBytes bytes(descriptor, signals);
  StreamKeys keys(bytes, nullptr);
  // An earlier call's EINTR is still in errno when the read finds the end.
  errno = EINTR;
  EXPECT_EQ(keys.pollKey(false), TextValue("a"));
  errno = EINTR;
  EXPECT_EQ(keys.pollKey(true), TextValue("b"));
  errno = EINTR;
  EXPECT_THROW(keys.pollKey(false), ProgramEnd);
  EXPECT_EQ(signals.services, 0);
}

TEST_F(DescriptorBytesTest, WhatWasPrintedIsFlushedBeforeEachRead) {
  std::string sent;
  StreamBuffer output([&sent](std::string_view piece) { sent.append(piece); });
  DescriptorBytes descriptor(ends[0]);
  ActingBytes bytes(descriptor, signals);
  StreamKeys keys(bytes, &output);
  output.append("prompt");
  feed("q");
  EXPECT_EQ(keys.pollKey(false), TextValue("q"));
  EXPECT_EQ(sent, "prompt");
}

}  // namespace
}  // namespace pivrak
