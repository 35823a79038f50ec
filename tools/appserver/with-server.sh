#!/usr/bin/env bash
# Starts the reference app server on a free loopback port, runs a command with every "@SERVER@"
# in its arguments replaced by the server's base URL, then stops the server. Exits with the
# command's status.
#
#   with-server.sh SERVER [SERVER_OPTIONS...] -- COMMAND [ARGS...]
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 SERVER [SERVER_OPTIONS...] -- COMMAND [ARGS...]" >&2
  exit 2
fi
server=$1
shift
server_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  server_args+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: $0 SERVER [SERVER_OPTIONS...] -- COMMAND [ARGS...]" >&2
  exit 2
fi
shift

work=$(mktemp -d)
"$server" --port 0 "${server_args[@]}" >"$work/port" &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server prints its port on its first line once it listens.
port=
for _ in $(seq 1 200); do
  port=$(head -n 1 "$work/port" 2>/dev/null)
  [ -n "$port" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$0: the app server did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "$0: the app server printed no port" >&2
  exit 1
fi

url="http://127.0.0.1:$port"
args=()
for a in "$@"; do args+=("${a//@SERVER@/$url}"); done
"${args[@]}"
