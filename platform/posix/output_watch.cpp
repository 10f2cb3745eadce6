#include "platform/posix/output_watch.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/program_end.h"

namespace pivrak {

OutputWatch::OutputWatch(int outputFd, int keysFd) {
  struct stat output {};
  if (outputFd < 0 || outputFd >= FD_SETSIZE || ::fstat(outputFd, &output) != 0) return;
  if (::isatty(outputFd) == 1) {
    struct stat keys {};
    if (::isatty(keysFd) == 1 && ::fstat(keysFd, &keys) == 0 && keys.st_rdev == output.st_rdev) {
      return;  // the keys' own wait sees its hang-up
    }
    terminal_ = true;
  } else if (!S_ISFIFO(output.st_mode) || (::fcntl(outputFd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
    return;
  }
  fd_ = outputFd;
  armed_ = true;
}

void OutputWatch::look() {
  termios modes{};
  // A pipe's writing end turns readable only when its reader has gone; a
  // terminal that hung up answers no more requests.
  if (!terminal_ || ::tcgetattr(fd_, &modes) != 0) throw ProgramEnd{};
  armed_ = false;
}

}  // namespace pivrak
