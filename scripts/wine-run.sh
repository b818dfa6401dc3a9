#!/usr/bin/env bash
# Runs a Windows program under Wine with a Wine prefix of its own, quietly.
export WINEPREFIX="${ORVANE_WINEPREFIX:-${TMPDIR:-/tmp}/orvane-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine is needed: a new prefix does not ask for them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
