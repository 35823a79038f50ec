#!/usr/bin/env bash
# Installs what is missing, builds and runs the game against the reference app server: in a
# window when there is a display, otherwise a headless demo play-through that writes
# screenshots into out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build_default toothfairy appserver
# The game talks to the reference app server, started on a free loopback port for this run.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec bash scripts/run-with-server.sh "$@"
fi
# No display: the demo play-throughs, each from a first start, one screenshot per stop: the
# whole shell (consent, logo, home, map, every step, trophies), and the open-door and tooth-box
# scenes each played from the map to its next button.
# Each run's log goes beside its screenshots; its result line is printed with its name.
rm -rf out/demo
status=0
for demo in demo_playthrough demo_opendoor demo_box; do
  mkdir -p "out/demo/$demo"
  rc=0
  (cd "out/demo/$demo" && bash ../../../scripts/run-with-server.sh --headless --size 540x960 --data-dir data \
      $(sed -n 's/^# options://p' "../../../tests/scripts/$demo.txt") \
      --script "../../../tests/scripts/$demo.txt" "$@") >"out/demo/$demo/game.log" 2>&1 || rc=$?
  result=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "out/demo/$demo/game.log" | tail -n 1)
  echo "$demo: ${result:-no result (exit status $rc)}; log in out/demo/$demo/game.log"
  if [ "$rc" -ne 0 ]; then
    tail -n 20 "out/demo/$demo/game.log" >&2
    status=1
  fi
done
echo "demo screenshots in $(pwd)/out/demo"
exit "$status"
