#!/usr/bin/env bash
# Runs a command with the Wine prefix's screen resolution set to DPI, then sets 96 again.
#   wine-dpi.sh DPI COMMAND...
dpi=$1
shift
here=$(dirname "$0")
key='HKCU\Control Panel\Desktop'
"$here/wine-run.sh" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1
"$@"
status=$?
"$here/wine-run.sh" reg add "$key" /v LogPixels /t REG_DWORD /d 96 /f > /dev/null 2>&1
exit $status
