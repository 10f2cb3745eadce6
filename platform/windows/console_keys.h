#pragma once
// Keys from the console's input records, read only when a poll asks: keys
// typed while the game is busy wait in the console's own queue. A poll that
// finds none left of the last read takes every record that waits in one
// call (one a call costs a round trip each, which under wine drained a long
// paste at about 140 keys a second) and hands them out one a poll. An idle
// poll waits, with no timeout, until a record arrives or the run must end.
// A change of the window is the poll's answer; the console's keys hand it to
// the session and poll on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/stream_buffer.h"
#include "console/text_console.h"
#include "platform/windows/console_key_map.h"
#include "platform/windows/win32.h"

namespace pivrak {

// The console's queue of input records, behind a seam for tests.
class InputRecords {
 public:
  virtual ~InputRecords() = default;
  // Whether a record waits; with wait, first waits for one with no timeout.
  // The end of the run, or a console that is gone, ends the run (ProgramEnd).
  virtual bool ready(bool wait) = 0;
  // Takes the oldest records, as many as wait and fit; 0 when there was
  // none after all.
  virtual std::size_t take(std::span<INPUT_RECORD> records) = 0;
  // Drops every record.
  virtual void discard() = 0;
};

// The queue of a console input handle.
class ConsoleInputRecords : public InputRecords {
 public:
  explicit ConsoleInputRecords(HANDLE input) : input_(input) {}
  bool ready(bool wait) override;
  std::size_t take(std::span<INPUT_RECORD> records) override;
  void discard() override { FlushConsoleInputBuffer(input_); }

 private:
  HANDLE input_;
};

// Keys from the records: at most one a poll. A change of the console's
// window ends the poll with the change as its answer, for its owner to act
// on (ConsoleKeys): nothing here calls up.
class RecordKeys {
 public:
  // What a poll came to: a key ("" for none, or for a dropped key), or a
  // change of the window, to be acted on before the poll goes on.
  struct Polled {
    TextValue key;
    bool windowChanged = false;
  };

  // perRead: at least 1.
  RecordKeys(InputRecords& records, std::size_t perRead)
      : records_(records), read_(perRead > 0 ? perRead : 1) {}
  Polled poll(bool idle);
  void discardPending();

 private:
  InputRecords& records_;
  ConsoleKeyMap map_;
  // The last read's records; those from next_ on are still to be handed out.
  std::vector<INPUT_RECORD> read_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  // The rest of a record's repeat count: the same key again, one a poll.
  KeyCode repeatedKey_;  // none: a dropped key
  std::uint32_t repeatsLeft_ = 0;
};

// What acts on a change of the console's window: the session, which finds
// the window again and repaints.
class WindowChangeActor {
 public:
  virtual ~WindowChangeActor() = default;
  virtual void windowChanged() = 0;
};

// The console's keys: the records' keys, with a change of the window that a
// poll answers with handed to the actor before the poll goes on.
class ConsoleKeys : public KeySource {
 public:
  // The most records one read takes: a paste's worth of keys in a few calls.
  static constexpr std::size_t recordsPerRead = 512;

  // actor: acts on a change of the window (null for nothing); output:
  // flushed at each poll (null when printed text goes to the screen);
  // perRead: at least 1.
  ConsoleKeys(InputRecords& records, WindowChangeActor* actor, StreamBuffer* output,
              std::size_t perRead = recordsPerRead)
      : keys_(records, perRead), actor_(actor), output_(output) {}
  TextValue pollKey(bool idle) override;
  void discardPending() override { keys_.discardPending(); }
  bool isTerminal() const override { return true; }

 private:
  RecordKeys keys_;
  WindowChangeActor* actor_;
  StreamBuffer* output_;
};

}  // namespace pivrak
