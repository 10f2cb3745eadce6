#pragma once
// The output's far side, watched while the program waits for keys that come
// from elsewhere. When standard output is another terminal than the keys'
// (or the keys are not a terminal at all), or a pipe, it can go away with
// no signal and no write to show it: a terminal that hangs up while no
// SIGHUP comes (not our controlling terminal, or SIGHUP ignored), a reader
// that ends. Watched for reading, both turn readable then.

namespace pivrak {

class OutputWatch {
 public:
  // outputFd: standard output; keysFd: standard input. Watches nothing
  // where both are the same terminal, or where the output cannot go away
  // unseen (a file, a socket, a pipe we could read from ourselves).
  OutputWatch(int outputFd, int keysFd);
  ~OutputWatch();
  OutputWatch(const OutputWatch&) = delete;
  OutputWatch& operator=(const OutputWatch&) = delete;

  // What a wait watches for reading; -1 for nothing.
  int fd() const { return armed_ ? fd_ : hangUps_; }
  // fd was found readable: ends the run (ProgramEnd) when the output side
  // is gone. A terminal that is still there was typed at, and what was
  // typed is for whoever reads that terminal, not ours to take or drop: it
  // would keep the terminal readable, so the watch rests. Where the system
  // tells of the terminal's changes apart from its readability (Linux), it
  // watches those while resting and looks again at each; elsewhere it
  // rests until keys come.
  void look();
  // Keys came: watch again (a hang-up while the watch rested is seen now).
  void keysCame() { armed_ = fd_ >= 0 && (!terminal_ || hangUps_ < 0); }

 private:
  int fd_ = -1;
  // Linux: an epoll set of the terminal, edge-triggered, readable once for
  // each change (typed text, a hang-up) until look takes it; -1 elsewhere.
  int hangUps_ = -1;
  bool terminal_ = false;
  bool armed_ = false;
};

}  // namespace pivrak
