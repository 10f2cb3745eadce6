#!/usr/bin/env bash
# Usage: cmake/check_reproducible.sh SCRATCH [JOBS]   (from the source folder)
#
# Builds what the project ships twice, from two copies of the sources in two
# folders of different paths under SCRATCH, and compares the results byte for
# byte: the release binary, the Debian package, pivrak.exe and its zip, and
# the page. The second build starts a few seconds after the first, under
# another umask, time zone and locale, so that a path, a clock reading or a
# mode that reaches an artefact shows as a difference. Both take their times
# from SOURCE_DATE_EPOCH, as the Makefile sets it. The folder is removed when
# the builds agree and kept, with the builds' logs, when they do not.
set -euo pipefail

if [ "$#" -lt 1 ]; then
  echo "usage: $0 SCRATCH [JOBS]" >&2
  exit 2
fi
scratch=$1
jobs=${2:-2}
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH is unset (make test-reproducible sets it)}"

# What the project ships, relative to a copy of the sources, and the make
# targets that build it: each platform's build and package, and what its line
# of platform/platforms.list names in its build folder.
artefacts=()
targets=()
mapfile -t platforms < <(grep '^[^#[:space:]]' platform/platforms.list)
for platform in "${platforms[@]}"; do
  read -r name system build toolchain compiler tidy test package shipped <<<"$platform"
  targets+=("$name")
  [ "$package" = - ] || targets+=("$package")
  IFS=, read -r -a files <<<"$shipped"
  artefacts+=("${files[@]/#/$build/}")
done

# The folder is emptied first: never the sources or a folder above them.
case "$(pwd -P)/" in
  "$(realpath -m "$scratch")/"*)
    echo "$0: $scratch holds the sources" >&2
    exit 2
    ;;
esac
rm -rf "$scratch"
first=$scratch/one/pivrak
second=$scratch/second-copy/of-the/sources
for copy in "$first" "$second"; do
  mkdir -p "$copy"
  # The work tree as it is, without build folders or installed modules.
  tar -cf - --exclude-vcs --exclude='./build*' --exclude=./tests/web/node_modules \
      --exclude="./$scratch" --exclude=__pycache__ . | tar -xf - -C "$copy"
done

# The builds get no make settings of the caller's but these.
build() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make -C "$1" "${targets[@]}" JOBS="$jobs" WERROR="${WERROR:-OFF}" \
      CMAKE_ARGS=-DPIVRAK_TESTS=OFF
}
(umask 022 && TZ=UTC+12 LC_ALL=C build "$first") >"$scratch/one.log" 2>&1 &
first_job=$!
sleep 5
(umask 077 && TZ=UTC-14 LC_ALL=C.UTF-8 build "$second") >"$scratch/second.log" 2>&1 &
second_job=$!

failed=0
for job in "one:$first_job" "second:$second_job"; do
  if ! wait "${job#*:}"; then
    echo "reproducible: the ${job%%:*} build failed; the end of $scratch/${job%%:*}.log:" >&2
    tail -n 30 "$scratch/${job%%:*}.log" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

differ=()
compared=0
for pattern in "${artefacts[@]}"; do
  # shellcheck disable=SC2206 # the pattern is meant to expand here
  matches=($first/$pattern)
  if [ ! -e "${matches[0]}" ]; then
    echo "reproducible: the build made no $pattern" >&2
    exit 1
  fi
  for path in "${matches[@]}"; do
    name=${path#"$first/"}
    compared=$((compared + 1))
    if [ ! -f "$second/$name" ]; then
      differ+=("$name (missing from the second build)")
    elif ! cmp -s "$path" "$second/$name"; then
      where=$(cmp "$path" "$second/$name" 2>&1 | sed 's/^.*differ: //' || true)
      differ+=("$name ($where)")
    fi
  done
done

if [ "${#differ[@]}" -gt 0 ]; then
  echo "reproducible: FAILED, ${#differ[@]} of $compared artefacts differ between" \
       "$first and $second:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
rm -rf "$scratch"
echo "reproducible: all $compared artefacts are the same in both builds" \
     "(SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
