# The host's part of the Makefile: what CI installs for its builds and tests
# (its targets are the Makefile's own: build, test, package, lint...).
# CMake and ninja, tmux and Python for the end-to-end tests, clang for lint,
# the fuzzers and libc++, GoogleTest, and dpkg-shlibdeps for the package.
POSIX_PACKAGES := cmake=cmake ninja=ninja-build tmux=tmux python3=python3 clang++=clang \
  /usr/src/googletest|/usr/lib/x86_64-linux-gnu/libgtest.a=googletest \
  /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a=libclang-rt-14-dev \
  clang-format=clang-format clang-tidy=clang-tidy \
  /usr/lib/llvm-14/lib/libc++.so=libc++-14-dev /usr/lib/llvm-14/lib/libc++abi.so=libc++abi-14-dev \
  dpkg-shlibdeps=dpkg-dev
