#!/usr/bin/env bash
# Runs a Windows program under Wine with a Wine prefix of its own, quietly.
#   wine-run.sh --stop   stops that prefix's Wine server (and the programs left in it)
export WINEPREFIX="${ORVANE_WINEPREFIX:-${TMPDIR:-/tmp}/orvane-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine is needed: a new prefix does not ask for them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ "${1:-}" = "--stop" ]; then
  /usr/lib/wine/wineserver64 -k 2> /dev/null
  /usr/lib/wine/wineserver64 -w 2> /dev/null
  exit 0
fi
exec /usr/lib/wine/wine64 "$@"
