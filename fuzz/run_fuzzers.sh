#!/usr/bin/env bash
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS [NAME...]
#
# For each fuzz target (all that BUILD_DIR holds, or the NAMEs given, such as
# key_decoder): replays every saved input, fuzz/regressions/NAME/ first and
# then fuzz/corpus/NAME/, then fuzzes for SECONDS from a scratch copy of both,
# so that what the fuzzer adds never lands in the committed corpus. Every input
# that makes a target fail is kept in fuzz/regressions/NAME/, where each
# later run replays it. The exit status is non-zero when any target failed.
set -uo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [NAME...]" >&2
  exit 2
fi
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [ "$#" -gt 0 ]; then
  names=("$@")
else
  # Every target that the build made, as fuzz/CMakeLists.txt lists them.
  names=()
  for binary in "$build"/fuzz/*_fuzzer; do
    [ -x "$binary" ] && names+=("$(basename "$binary" _fuzzer)")
  done
  if [ "${#names[@]}" -eq 0 ]; then
    echo "$0: no fuzz targets in $build/fuzz (build with -DPIVRAK_FUZZ=ON)" >&2
    exit 1
  fi
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pivrak-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Faults abort at once with a stack, so that libFuzzer saves the input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The saved inputs of a directory, hidden files left out.
saved_inputs() {
  [ -d "$1" ] && find "$1" -maxdepth 1 -type f ! -name '.*' | sort
}

keep() {  # keep NAME FILE: a failing input, under its content's hash
  local dir="$here/regressions/$1" hash
  mkdir -p "$dir"
  hash=$(sha1sum "$2" | cut -c1-40)
  if ! cmp -s "$2" "$dir/crash-$hash" 2>/dev/null; then
    cp "$2" "$dir/crash-$hash"
    echo "  kept $2 as fuzz/regressions/$1/crash-$hash"
  fi
}

failed=()
for name in "${names[@]}"; do
  binary="$build/fuzz/${name}_fuzzer"
  if [ ! -x "$binary" ]; then
    echo "$name: no $binary (build with -DPIVRAK_FUZZ=ON)" >&2
    failed+=("$name")
    continue
  fi
  echo "== $name"
  work="$scratch/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  fault=0

  # 1. Replay. All at once first; on a failure, one by one to find which.
  mapfile -t regressions < <(saved_inputs "$here/regressions/$name")
  mapfile -t seeds < <(saved_inputs "$here/corpus/$name")
  inputs=("${regressions[@]}" "${seeds[@]}")
  if [ "${#inputs[@]}" -gt 0 ]; then
    if "$binary" "${inputs[@]}" >"$work/replay.log" 2>&1; then
      echo "  replayed ${#inputs[@]} saved inputs"
    else
      fault=1
      for input in "${inputs[@]}"; do
        if ! "$binary" "$input" >"$work/one.log" 2>&1; then
          echo "  FAILS on replay: $input"
          tail -n 30 "$work/one.log" | sed 's/^/    /'
          case "$input" in "$here/regressions/"*) ;; *) keep "$name" "$input" ;; esac
        fi
      done
    fi
    cp "${inputs[@]}" "$work/corpus/" 2>/dev/null
  fi

  # 2. Fuzz. Each target gives libFuzzer its own -max_len, the longest input
  # its source states.
  options=(-max_total_time="$seconds" -timeout=10
           -artifact_prefix="$work/artifacts/" -print_final_stats=1)
  [ -f "$here/$name.dict" ] && options+=(-dict="$here/$name.dict")
  "$binary" "${options[@]}" "$work/corpus" >"$work/fuzz.log" 2>&1
  status=$?
  shopt -s nullglob
  artifacts=("$work/artifacts/"crash-* "$work/artifacts/"leak-* \
             "$work/artifacts/"timeout-* "$work/artifacts/"oom-*)
  shopt -u nullglob
  if [ "$status" -ne 0 ] || [ "${#artifacts[@]}" -gt 0 ]; then
    fault=1
    echo "  FAULT while fuzzing (exit status $status):"
    tail -n 60 "$work/fuzz.log" | sed 's/^/    /'
    for artifact in "${artifacts[@]}"; do keep "$name" "$artifact"; done
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done ' "$work/fuzz.log" |
      sed 's/^/  /'
    echo "  corpus now $(find "$work/corpus" -type f | wc -l) inputs," \
         "coverage: $(grep -oE 'cov: [0-9]+' "$work/fuzz.log" | tail -n 1)"
  fi
  [ "$fault" -eq 0 ] || failed+=("$name")
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing passed: ${names[*]}"
