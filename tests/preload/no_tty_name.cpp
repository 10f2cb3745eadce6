// Preloaded by the tests: a terminal's name cannot be found, as where its
// device file is out of reach (a container, a chroot, a terminal of another
// user's). The program cannot open a description of its own then.

#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" int ttyname_r(int /*fd*/, char* /*name*/, std::size_t /*size*/) { return ENODEV; }

extern "C" char* ttyname(int /*fd*/) {
  errno = ENODEV;
  return nullptr;
}
