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

  // What a wait watches for reading; -1 for nothing.
  int fd() const { return fd_; }
  // fd was found readable: ends the run (ProgramEnd) when the output side
  // is gone. A terminal that is still there was typed at, which is not
  // where keys come from: what was typed is dropped, or every wait would
  // wake for it again.
  void look() const;

 private:
  int fd_ = -1;
  bool terminal_ = false;
};

}  // namespace pivrak
