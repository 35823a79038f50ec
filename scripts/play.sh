#!/usr/bin/env bash
# Installs what is missing, builds and runs the game against the reference app server: in a
# window when there is a display, otherwise a headless demo play-through that writes
# screenshots into out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target toothfairy appserver
# The game talks to the reference app server, started on a free loopback port for this run.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec bash scripts/run-with-server.sh "$@"
fi
# No display: the demo play-throughs, each from a first start, one screenshot per stop: the
# whole shell (consent, logo, home, map, every step, trophies), and the open-door and tooth-box
# scenes each played from the map to its next button.
rm -rf out/demo
for demo in demo_playthrough demo_opendoor demo_box; do
  mkdir -p "out/demo/$demo"
  (cd "out/demo/$demo" && bash ../../../scripts/run-with-server.sh --headless --size 540x960 --data-dir data \
      $(sed -n 's/^# options://p' "../../../tests/scripts/$demo.txt") \
      --script "../../../tests/scripts/$demo.txt" "$@")
done
echo "demo screenshots in $(pwd)/out/demo"
