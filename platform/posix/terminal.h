#pragma once
// The POSIX side of the console's screen and keys: the terminals taken into
// raw mode and given back exactly as found, and the bytes of every frame
// and give-back. It acts on no signal and writes no frame itself: the
// session (session.h) writes what it makes and tells it what came.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/presenter.h"
#include "console/screen.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/terminal_modes.h"

namespace pivrak {

// Closed output pipes end the run through the writer instead of by a signal.
void ignoreBrokenPipe();

class Terminal {
 public:
  // screen: standard output's writer when it is a terminal, else null;
  // keysFd: standard input when it is a terminal, else -1. Two different
  // terminals both go raw (take). With neither, nothing is held.
  Terminal(OutputWriter* screen, int keysFd);
  ~Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The terminals are ours, from the start until giveBackModes.
  bool held() const { return screenModes_.valid() || keysModes_.valid(); }
  bool drawsScreen() const { return screenModes_.taken() && screen_ != nullptr; }
  // The model that frames bring the screen to; null before the first.
  const Screen* screen() const { return screen_; }
  void show(const Screen& screen) { screen_ = &screen; }

  // Takes both terminals into raw mode; again after a continue, when
  // whatever ran meanwhile may have changed the modes, the size and the
  // screen: the keys typed meanwhile are dropped, and the next frame draws
  // everything.
  void take();
  void takeAgain();
  void readSize();
  // Drops the keys typed so far.
  void discardKeys() const;

  // What changed in the model since the last frame (empty: nothing).
  std::string_view frame();
  // A hidden cursor's moves are not drawn, but a crash puts it back there.
  void followCursor();
  // The last frame and the give-back bytes: the colours, the cursor shown at
  // the model's cursor.
  std::string_view leave();
  // Gives the modes back for good, after what was written has reached the
  // screen.
  void giveBackModes();

  // For a termination: the rest of a write under way (unsent, else a frame
  // of what changed) and the give-back bytes, as far as the terminal takes
  // them now, and what it does not take by a writer that outlives us, or
  // without one as far as the terminal takes it in a short wait; then the
  // modes, so that the bytes go out in raw mode, untouched by the
  // terminal's output processing (the writer's, once the terminal reads
  // again, pass through it).
  void giveBackForTermination(const std::string_view* unsent);
  // For a stop: the same bytes (empty when nothing is drawn) for the
  // session to write, waiting for the terminal; the modes go back at once,
  // but where the terminal's output processing would change the bytes it
  // stays off until stopWritten. A write under way (unsent) ends here: its
  // rest is among the bytes.
  std::string_view giveBackForStop(std::string_view* unsent);
  void stopWritten();

 private:
  // Into bytes: the rest of a write under way (unsent), else a frame of
  // what changed; then the give-back bytes. Returns where those begin.
  std::size_t makeLastBytes(std::string& bytes, const std::string_view* unsent);
  // What a crash would put back now.
  void prepareRestore();

  OutputWriter* writer_;
  TerminalModes screenModes_;
  TerminalModes keysModes_;  // only when the keys come from another terminal
  int keysFd_;
  Presenter presenter_;
  const Screen* screen_ = nullptr;
  std::string frame_;
  std::string stopBytes_;  // a stop's own, so as not to touch frame_
  std::string lastBytes_;  // a termination's own
  std::string restore_;
  int restoredRow_ = 0;  // the model's cursor that restore_ places
  int restoredColumn_ = 0;
};

}  // namespace pivrak
