// Standard output's writer: everything written, in order, and never a flag
// of the description that others share changed; on a terminal a description
// of its own that never blocks.

#include "platform/posix/output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/posix/waiting.h"

namespace pivrak {
namespace {

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

TEST(OutputWriter, APipeGetsAllOfAPieceInOrderAndItsFlagsStayAsTheyWere) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int flags = ::fcntl(ends[1], F_GETFL);
  std::atomic<bool> written{false};
  bool flagsChanged = false;
  std::string got;
  // A slow reader: the writes wait for it, and their flags are watched.
  std::thread reader([&] {
    char bytes[4096];
    ssize_t size = 0;
    while ((size = ::read(ends[0], bytes, sizeof bytes)) > 0) {
      got.append(bytes, static_cast<std::size_t>(size));
      if (!written) flagsChanged = flagsChanged || ::fcntl(ends[1], F_GETFL) != flags;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  const std::string sent = pattern(std::size_t{1} << 20);
  {
    OutputWriter writer(ends[1], false);
    EXPECT_FALSE(writer.nonBlocking());
    std::string_view rest = sent;
    EXPECT_EQ(writer.write(rest), OutputWriter::Written::all);
    EXPECT_TRUE(rest.empty());
  }
  written = true;
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(got, sent);
  EXPECT_FALSE(flagsChanged);
}

TEST(OutputWriter, APipeWithoutItsReaderIsGone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const auto old = std::signal(SIGPIPE, SIG_IGN);
  OutputWriter writer(ends[1], false);
  std::string_view rest = "lost";
  EXPECT_EQ(writer.write(rest), OutputWriter::Written::gone);
  EXPECT_EQ(rest, "lost");
  std::signal(SIGPIPE, old);
  ::close(ends[1]);
}

TEST(OutputWriter, ATerminalIsWrittenThroughADescriptionOfItsOwnThatNeverWaits) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const int flags = ::fcntl(terminal, F_GETFL);
  {
    OutputWriter writer(terminal, true);
    ASSERT_TRUE(writer.nonBlocking());
    EXPECT_NE(writer.fd(), terminal);
    struct stat own {};
    struct stat shared {};
    ASSERT_EQ(::fstat(writer.fd(), &own), 0);
    ASSERT_EQ(::fstat(terminal, &shared), 0);
    EXPECT_EQ(own.st_rdev, shared.st_rdev);
    // Nobody reads the terminal: it fills, and the writer does not wait.
    const std::string sent = pattern(std::size_t{1} << 20);
    std::string_view rest = sent;
    EXPECT_FALSE(writer.writeAtOnce(rest));
    EXPECT_LT(rest.size(), sent.size());
    EXPECT_GT(rest.size(), 0U);
  }
  EXPECT_EQ(::fcntl(terminal, F_GETFL), flags);
  ::close(terminal);
  ::close(master);
}

TEST(OutputWriter, TheLastBytesThroughABlockingWriterWaitNoLongerThanTheirDeadline) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    OutputWriter writer(terminal, false);
    ASSERT_FALSE(writer.nonBlocking());
    // Full, then some room again, less than what follows: a write that
    // blocks once it has filled that room, which the timer cuts short.
    const int other = ::open(::ptsname(master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    const std::string block = pattern(4096);
    while (::write(other, block.data(), block.size()) > 0) {
    }
    ::close(other);
    char room[8192];
    EXPECT_GT(::read(master, room, sizeof room), 0);
    const std::string sent = pattern(std::size_t{1} << 20);
    std::string_view rest = sent;
    EXPECT_FALSE(writer.writeUntil(rest, addNanoseconds(monotonicNow(), 20'000'000)));
    EXPECT_LT(rest.size(), sent.size());
    EXPECT_GT(rest.size(), 0U);
  }
  ::close(terminal);
  ::close(master);
}

}  // namespace
}  // namespace pivrak
