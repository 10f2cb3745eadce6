#!/bin/sh
# Runs a Windows program under wine in the tests' own prefix, quietly:
#   wine.sh PROGRAM [ARGS...]   run it (the prefix must exist)
#   wine.sh --prepare           make the prefix once (about half a minute)
#   wine.sh --start-display     give the prefix an X display of its own (Xvfb),
#                               where the machine has Xvfb
#   wine.sh --display           print that display's name, or nothing
#   wine.sh --stop              end the prefix's wine server and its display
# PIVRAK_WINEPREFIX names the prefix; the build puts it in the build folder.
#
# A prefix's desktop takes its display driver from the first program that
# needs one: started without a display, its windows go nowhere for as long as
# the wine server lives. So every program of a prefix with a display of its
# own runs on that display, and one without runs with none, never on the
# desktop of whoever runs the tests.
set -eu
: "${PIVRAK_WINEPREFIX:?set PIVRAK_WINEPREFIX to the tests wine prefix}"
WINEPREFIX=$PIVRAK_WINEPREFIX
WINEDEBUG=-all
WINEDLLOVERRIDES=winemenubuilder.exe=d
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
# The display's number and its server's process id.
display_file=$WINEPREFIX/pivrak-display

display_name() {
  if [ -s "$display_file" ]; then
    read -r number pid < "$display_file"
    echo ":$number"
  fi
}

stop_display() {
  if [ -s "$display_file" ]; then
    read -r number pid < "$display_file"
    # Only the server this script started, not a process that took its id.
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
      kill "$pid"
    fi
  fi
  rm -f "$display_file"
}

case "${1:-}" in
  --prepare)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$WINEPREFIX"
      (unset DISPLAY; wineboot --init >/dev/null 2>&1; wineserver -w)
    fi
    test -f "$WINEPREFIX/system.reg"
    ;;
  --start-display)
    stop_display  # one left by a run cut short
    command -v Xvfb >/dev/null || exit 0
    # Xvfb takes a free display and writes its number when it is ready; in a
    # session of its own, with no stream of the caller's, it outlives this
    # script until --stop.
    numbers=$display_file.number
    rm -f "$numbers"
    setsid Xvfb -displayfd 3 -nolisten tcp 3>"$numbers" </dev/null >/dev/null 2>&1 &
    pid=$!
    tries=0
    until [ -s "$numbers" ]; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "wine.sh: Xvfb did not start" >&2
        kill "$pid" 2>/dev/null || true
        exit 1
      fi
      sleep 0.05
    done
    echo "$(cat "$numbers") $pid" > "$display_file"
    rm -f "$numbers"
    ;;
  --display)
    display_name
    ;;
  --stop)
    wineserver -k 2>/dev/null || true
    stop_display
    ;;
  *)
    display=$(display_name)
    if [ -n "$display" ]; then
      DISPLAY=$display
      export DISPLAY
    else
      unset DISPLAY
    fi
    exec wine "$@"
    ;;
esac
