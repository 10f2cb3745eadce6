#pragma once
// The POSIX side of the console: the terminals taken into raw mode and given
// back exactly as found, on every way out; signals acted on; frames written.

#include <string>
#include <string_view>

#include "console/presenter.h"
#include "console/screen.h"
#include "console/text_console.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/terminal_modes.h"
#include "platform/posix/waiting.h"

namespace pivrak {

// Closed output pipes end the run through writeAll instead of by a signal.
void ignoreBrokenPipe();

class Terminal : public SignalService {
 public:
  // screen: standard output's writer when it is a terminal, else null;
  // keysFd: standard input when it is a terminal, else -1. Two different
  // terminals both go raw. With neither, nothing is taken and signals keep
  // their defaults.
  Terminal(OutputWriter* screen, int keysFd);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Draws what changed in the model.
  void present(const Screen& screen);
  // Acts on signals that came: termination, stop and continue, resize.
  void service() override;
  // Drops the keys typed so far.
  void discardKeys() const;
  // Gives the terminals back, for good: modes, colours, cursor shown at the
  // model's cursor, after what was written has reached the screen. Signals
  // have their defaults again.
  void giveBack();

 private:
  // The terminals are ours, from the start until giveBack.
  bool held() const { return screenModes_.valid() || keysModes_.valid(); }
  bool drawsScreen() const { return screenModes_.taken() && screen_ != nullptr; }
  void take();
  // Acts on what the handlers recorded, for as long as more comes meanwhile:
  // a termination, a stop and a continue, a resize. unsent: the rest of a
  // frame that is being written, or null; a stop sends it with its
  // give-back and empties it. Returns whether the screen is to be drawn
  // anew (a continue or a resize came).
  bool actOnSignals(std::string_view* unsent);
  // For a termination: the rest of a write under way (unsent, else a frame
  // of what changed) and the give-back bytes, as far as the terminal takes
  // them now, and what it does not take by a writer that outlives us, or
  // without one as far as the terminal takes it in a short wait; then the
  // modes, so that the bytes go out in raw mode, untouched by the
  // terminal's output processing (the writer's, once the terminal reads
  // again, pass through it).
  [[noreturn]] void endBy(int signal, const std::string_view* unsent);
  // For a stop: the same bytes, waited for, then the modes; a termination
  // meanwhile ends the run as above. Returns whether a resize came meanwhile.
  bool giveBackForStop(std::string_view* unsent);
  void readSize();
  // Draws what changed, and the whole screen again while signals that came
  // during the write ask for it.
  void draw(const Screen& screen);
  // What a crash would put back now.
  void prepareRestore();
  // Writes a frame, acting on signals as they come; returns whether the
  // screen is to be drawn anew.
  bool writeFrame(std::string_view bytes);
  // Writes the stop's give-back, acting only on a termination meanwhile;
  // returns whether a resize came, for after the stop.
  bool writeForStop(std::string_view bytes);

  OutputWriter* writer_;
  TerminalModes screenModes_;
  TerminalModes keysModes_;  // only when the keys come from another terminal
  int keysFd_;
  Presenter presenter_;
  const Screen* screen_ = nullptr;
  std::string frame_;
  std::string stopBytes_;  // giveBackForStop's own, so as not to touch frame_
  std::string lastBytes_;  // endBy's own
  std::string restore_;
  int restoredRow_ = 0;  // the model's cursor that restore_ places
  int restoredColumn_ = 0;
};

// The console's output when standard output is the terminal.
class TerminalOutput : public ConsoleOutput {
 public:
  explicit TerminalOutput(Terminal& terminal) : terminal_(terminal) {}
  void present(const Screen& screen) override { terminal_.present(screen); }
  StreamBuffer* stream() override { return nullptr; }
  bool isTerminal() const override { return true; }

 private:
  Terminal& terminal_;
};

}  // namespace pivrak
