// Redirected streams over real pipes: bytes pass in binary both ways, the
// end of input and a reader that is gone end the run quietly.

#include "platform/windows/stream_io.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/program_end.h"

namespace pivrak {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_NE(CreatePipe(&read, &write, nullptr, 1 << 16), FALSE); }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  Pipe(Pipe&&) = delete;
  Pipe& operator=(Pipe&&) = delete;

  void closeRead() { close(read); }
  void closeWrite() { close(write); }
  void put(std::string_view bytes) const {
    DWORD written = 0;
    ASSERT_NE(WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr),
              FALSE);
  }
  std::string takeAll() {
    closeWrite();
    std::string all;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) != FALSE && got > 0) {
      all.append(chunk, got);
    }
    return all;
  }

  HANDLE read = nullptr;
  HANDLE write = nullptr;

 private:
  static void close(HANDLE& handle) {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
  }
};

// The output as the console's parts make it: every byte through writeAll.
class HandleOutput : public StreamOutput {
 public:
  explicit HandleOutput(HANDLE handle)
      : StreamOutput([handle](std::string_view bytes) { writeAll(handle, bytes); }) {}
};

TEST(HandleBytes, EachByteIsOneKeyInBinaryAndTheEndOfInputEndsTheRun) {
  Pipe input;
  // Ctrl+Z, CR LF and NUL would not survive the C runtime's text mode.
  const std::string bytes{'q', '\x1a', '\r', '\n', '\0', '\xff'};
  input.put(bytes);
  input.closeWrite();
  HandleBytes source(input.read);
  StreamKeys keys(source, nullptr);
  for (const char byte : bytes) {
    EXPECT_EQ(keys.pollKey(false), TextValue::ofCode(static_cast<unsigned char>(byte)));
  }
  EXPECT_THROW(keys.pollKey(true), ProgramEnd);
}

TEST(HandleBytes, PrintedTextGoesOutBeforeAReadThatCouldWait) {
  Pipe input;
  Pipe output;
  HandleOutput stream(output.write);
  HandleBytes source(input.read);
  StreamKeys keys(source, stream.stream());
  stream.stream()->append("board");
  stream.stream()->appendLineEnd();
  input.put("x");
  EXPECT_EQ(keys.pollKey(false), "x");
  char seen[16] = {};
  DWORD got = 0;
  ASSERT_NE(ReadFile(output.read, seen, sizeof seen, &got, nullptr), FALSE);
  EXPECT_EQ(std::string(seen, got), "board\r\n");
}

TEST(HandleOutput, WritesBytesUnchangedAndFlushesAtTheEnd) {
  Pipe output;
  {
    HandleOutput stream(output.write);
    EXPECT_FALSE(stream.isTerminal());
    stream.stream()->append("a\nb\x1a");
    stream.stream()->appendLineEnd();
  }
  EXPECT_EQ(output.takeAll(), "a\nb\x1a\r\n");
}

TEST(HandleOutput, AReaderThatIsGoneEndsTheRunQuietly) {
  Pipe output;
  output.closeRead();
  EXPECT_THROW(writeAll(output.write, "lost"), ProgramEnd);
  // At the very end the same is swallowed: nothing more to say.
  EXPECT_NO_THROW({
    HandleOutput stream(output.write);
    stream.stream()->append("lost too");
  });
}

TEST(IsConsole, PipesFilesAndTheNulDeviceAreNotTheConsole) {
  Pipe pipe;
  EXPECT_FALSE(isConsole(pipe.read));
  EXPECT_FALSE(isConsole(pipe.write));
  // NUL is a character device, as the console is.
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(nul), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_FALSE(isConsole(nul));
  CloseHandle(nul);
  EXPECT_FALSE(isConsole(nullptr));
  EXPECT_FALSE(isConsole(INVALID_HANDLE_VALUE));
}

}  // namespace
}  // namespace pivrak
