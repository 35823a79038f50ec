#!/usr/bin/env bash
# Runs the game against the reference app server: the server starts on a free loopback port,
# the game gets it as its app server (--server), and the server stops when the game ends.
# Options are passed to the game. BUILD_DIR picks the build (default: build).
#
#   scripts/run-with-server.sh [game options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
for exe in "$build/tools/appserver/appserver" "$build/game/toothfairy"; do
  if [ ! -x "$exe" ]; then
    echo "$0: $exe is missing; build first: cmake --build --preset default --target toothfairy appserver" >&2
    exit 1
  fi
done
# Like a phone, unless the caller says otherwise: this game and one other app of the studio
# (both in the sample lists) are installed, so neither is promoted.
installed=(--installed com.moonbeamkids.toothfairy,com.moonbeamkids.moonrabbit)
for arg in "$@"; do
  case "$arg" in --installed|--installed=*) installed=() ;; esac
done
exec bash "$root/tools/appserver/with-server.sh" "$build/tools/appserver/appserver" --quiet -- \
  "$build/game/toothfairy" --server @SERVER@ "${installed[@]}" "$@"
