#!/usr/bin/env bash
# Runs a command with an X display: the one DISPLAY names, or else a virtual one.
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
exec xvfb-run -a "$@"
