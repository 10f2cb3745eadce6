// Standard output's writer: everything written, in order, and never a flag
// of the description that others share changed; on a terminal a description
// of its own that never blocks.

#include "platform/posix/output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A terminal whose buffer is full but for a little room: a blocking write
// of more than that fills the room, then waits for a reader that never comes.
class FullTerminal {
 public:
  FullTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    const int other = ::open(::ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (terminal_ < 0 || other < 0) return;
    const std::string block = pattern(4096);
    while (::write(other, block.data(), block.size()) > 0) {
    }
    ::close(other);
    char room[8192];
    if (::read(master_, room, sizeof room) > 0) ready_ = true;
  }
  ~FullTerminal() {
    if (terminal_ >= 0) ::close(terminal_);
    if (master_ >= 0) ::close(master_);
  }
  FullTerminal(const FullTerminal&) = delete;
  FullTerminal& operator=(const FullTerminal&) = delete;

  bool ready() const { return ready_; }
  int fd() const { return terminal_; }

 private:
  int master_ = -1;
  int terminal_ = -1;
  bool ready_ = false;
};

TEST(OutputWriter, TheLastBytesThroughABlockingWriterWaitNoLongerThanTheirDeadline) {
  const FullTerminal full;
  ASSERT_TRUE(full.ready());
  OutputWriter writer(full.fd(), false);
  ASSERT_FALSE(writer.nonBlocking());
  const std::string sent = pattern(std::size_t{1} << 20);
  std::string_view rest = sent;
  EXPECT_FALSE(writer.writeUntil(rest, addNanoseconds(monotonicNow(), 20'000'000)));
  EXPECT_LT(rest.size(), sent.size());
  EXPECT_GT(rest.size(), 0U);
}

TEST(OutputWriter, ALastWriteIsCutShortEvenWhenItsTimerRunsOutBeforeTheWriteBegins) {
  // At the deadline the timer is the shortest there is, and it runs out
  // before the write has begun as often as not: the write must still end.
  // A child does the writes, so that a write that waits for ever is a
  // failure rather than a test that never ends.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < 20; ++i) {
      const FullTerminal full;
      if (!full.ready()) ::_exit(2);
      OutputWriter writer(full.fd(), false);
      const std::string sent = pattern(std::size_t{1} << 20);
      std::string_view rest = sent;
      if (writer.writeUntil(rest, monotonicNow())) ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "a write went on waiting past its deadline";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace pivrak
