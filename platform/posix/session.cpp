#include "platform/posix/session.h"

#include "errors/program_end.h"
#include "platform/posix/signals.h"

namespace pivrak {

Session::Session(OutputWriter* screen, int keysFd) : writer_(screen), terminal_(screen, keysFd) {
  if (!terminal_.held()) return;
  // The handlers first: from the moment the terminals are raw, every way
  // out gives them back.
  signals::install();
  terminal_.readSize();
  terminal_.take();
}

Session::~Session() { giveBack(); }

void Session::present(const Screen& screen) {
  terminal_.show(screen);
  actOnSignals();
  if (!terminal_.drawsScreen()) return;
  draw();
  terminal_.followCursor();
}

void Session::actOnSignals() {
  if (!terminal_.held()) return;
  // Repaint now: the program may be waiting for input that is not the
  // terminal's, with nothing else to draw for a while.
  if (actOnEvents(nullptr) && terminal_.drawsScreen()) draw();
}

void Session::giveBack() {
  if (!terminal_.held()) return;
  if (terminal_.drawsScreen()) {
    try {
      writeFrame(terminal_.leave());
    } catch (const ProgramEnd&) {
      // The terminal is gone; only the modes are left to give back.
    }
  }
  terminal_.giveBackModes();
  // For good: from now on signals act as they would have without us.
  signals::uninstall();
  // A termination that came while the terminals were given back.
  if (const int signal = signals::takeEvents().termination; signal != 0) signals::endBy(signal);
}

bool Session::actOnEvents(std::string_view* unsent) {
  bool drawAnew = false;
  for (signals::Events events = signals::takeEvents(); events.any();
       events = signals::takeEvents()) {
    if (events.termination != 0) endBy(events.termination, unsent);
    if (events.stop) {
      // A resize while the give-back was written is acted on below; the
      // continue that ends the stop is told by the next look.
      events.resized = giveBackForStop(unsent) || events.resized;
      signals::stopNow();
      events.continued = false;
    }
    if (events.continued) {
      terminal_.takeAgain();
      drawAnew = true;
    }
    if (events.resized) {
      terminal_.readSize();
      drawAnew = true;
    }
  }
  return drawAnew;
}

void Session::endBy(int signal, const std::string_view* unsent) {
  terminal_.giveBackForTermination(unsent);
  signals::endBy(signal);
}

bool Session::giveBackForStop(std::string_view* unsent) {
  const std::string_view bytes = terminal_.giveBackForStop(unsent);
  bool resized = false;
  try {
    if (!bytes.empty()) resized = writeForStop(bytes);
  } catch (const ProgramEnd&) {
    terminal_.stopWritten();  // the terminal went away: the modes still go back
    throw;
  }
  terminal_.stopWritten();
  return resized;
}

void Session::draw() {
  for (std::string_view frame = terminal_.frame(); !frame.empty(); frame = terminal_.frame()) {
    if (!writeFrame(frame) || !terminal_.drawsScreen()) return;
  }
}

bool Session::writeFrame(std::string_view bytes) {
  using Written = OutputWriter::Written;
  bool drawAnew = false;
  for (Written result = writer_->write(bytes); result != Written::all;
       result = writer_->write(bytes)) {
    drawAnew = actOnEvents(&bytes) || drawAnew;
    // SIGXFSZ comes with EFBIG: the signal, acted on above, ends the run.
    if (result == Written::gone) throw ProgramEnd{};
  }
  return drawAnew;
}

bool Session::writeForStop(std::string_view bytes) {
  using Written = OutputWriter::Written;
  bool resized = false;
  for (Written result = writer_->write(bytes); result != Written::all;
       result = writer_->write(bytes)) {
    // A termination cannot wait with the stop. The stop itself is in hand,
    // and the continue that ends it is told again once it is taken.
    const signals::Events events = signals::takeEvents();
    if (events.termination != 0) endBy(events.termination, &bytes);
    resized = resized || events.resized;
    if (result == Written::gone) throw ProgramEnd{};
  }
  return resized;
}

}  // namespace pivrak
