#pragma once
// The run's one owner of what the signal handlers record: a termination
// ends the run with the terminals given back, a stop gives them back and
// stops, a continue takes them again and repaints, a resize repaints at the
// new size. It writes the terminal's frames itself, looping over the writer,
// so that a signal that cuts a write short is acted on here and nowhere
// else; the loops of the keys, the pause and redirected output hand it the
// signals that their waits answer with (SignalActor).

#include <string_view>

#include "console/screen.h"
#include "platform/posix/acting_on_signals.h"
#include "platform/posix/output_writer.h"
#include "platform/posix/terminal.h"

namespace pivrak {

class Session : public SignalActor {
 public:
  // As Terminal's: with neither terminal, nothing is taken and the signals
  // keep their defaults.
  Session(OutputWriter* screen, int keysFd);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Draws what changed in the model.
  void present(const Screen& screen);
  // Acts on the signals that came.
  void actOnSignals() override;
  void discardKeys() const { terminal_.discardKeys(); }
  // Gives the terminals back, for good: the last frame and the give-back
  // bytes, then the modes; the signals have their defaults again.
  void giveBack();

 private:
  // Acts on the events, for as long as more come meanwhile. unsent: the
  // rest of a frame being written, or null; a stop sends it with its
  // give-back and empties it. Returns whether the screen is to be drawn
  // anew (a continue or a resize came).
  bool actOnEvents(std::string_view* unsent);
  [[noreturn]] void endBy(int signal, const std::string_view* unsent);
  // Returns whether a resize came while the stop's give-back was written.
  bool giveBackForStop(std::string_view* unsent);
  // Draws what changed, and everything again while signals that came during
  // the write ask for it.
  void draw();
  // Writes a frame; returns whether the screen is to be drawn anew.
  bool writeFrame(std::string_view bytes);
  // Writes the stop's give-back, acting only on a termination meanwhile;
  // returns whether a resize came, for after the stop.
  bool writeForStop(std::string_view bytes);

  OutputWriter* writer_;
  Terminal terminal_;
};

}  // namespace pivrak
