#pragma once
// Whether two descriptors are the very same terminal, not only the same
// device number: a terminal of another devpts instance (a container's, a
// sandbox's) may carry the same number and even the same name.

#include <sys/stat.h>
#include <unistd.h>

namespace pivrak {

inline bool sameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         S_ISCHR(second.st_mode) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino && first.st_rdev == second.st_rdev && ::isatty(a) == 1 &&
         ::isatty(b) == 1;
}

}  // namespace pivrak
