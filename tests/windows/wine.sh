#!/bin/sh
# Runs a Windows program under wine in the tests' own prefix, quietly:
#   wine.sh PROGRAM [ARGS...]   run it (the prefix must exist)
#   wine.sh --prepare           make the prefix once (about half a minute)
#   wine.sh --stop              end the prefix's wine server
# PIVRAK_WINEPREFIX names the prefix; the build puts it in the build folder.
set -eu
: "${PIVRAK_WINEPREFIX:?set PIVRAK_WINEPREFIX to the tests wine prefix}"
WINEPREFIX=$PIVRAK_WINEPREFIX
WINEDEBUG=-all
WINEDLLOVERRIDES=winemenubuilder.exe=d
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

case "${1:-}" in
  --prepare)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$WINEPREFIX"
      wineboot --init >/dev/null 2>&1
      wineserver -w
    fi
    test -f "$WINEPREFIX/system.reg"
    ;;
  --stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    exec wine "$@"
    ;;
esac
