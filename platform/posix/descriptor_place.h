#pragma once
// Where a descriptor of the program's own may stand: above the standard
// streams, where a closed one would lend its number and be read or written
// as that stream, and below FD_SETSIZE, where select() can watch it.

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

namespace pivrak {

// fd itself, or a close-on-exec copy above the standard streams in its
// place; -1 (and fd closed) where that fails or select() could not watch it.
inline int placedForSelect(int fd) {
  if (fd < 0) return -1;
  if (fd <= STDERR_FILENO) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = moved;
  }
  if (fd >= FD_SETSIZE) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace pivrak
