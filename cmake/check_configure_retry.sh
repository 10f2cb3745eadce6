#!/usr/bin/env bash
# Usage: cmake/check_configure_retry.sh SCRATCH   (from the source folder)
#
# A configure that fails never blocks the next one: the Makefile's configure
# of SCRATCH fails first (a compiler that does not exist), then, with the
# compiler found again, configures and leaves a folder that builds.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 SCRATCH" >&2
  exit 2
fi
scratch=$1
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "configure retry FAILED: $*" >&2
  exit 1
}
# The caller's make settings stay out of it.
configure() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make --no-print-directory "$scratch/CMakeCache.txt" BUILD="$scratch" CMAKE_ARGS="$1"
}

if configure "-DPIVRAK_TESTS=OFF -DCMAKE_CXX_COMPILER=/nonexistent/c++" >/dev/null 2>&1; then
  fail "a configure with a compiler that does not exist passed"
fi
configure -DPIVRAK_TESTS=OFF >/dev/null || fail "the configure after a failed one failed"
cmake --build "$scratch" --target help >/dev/null || fail "the folder does not build"
echo "configure retry passed: a failed configure left nothing that blocks the next"
