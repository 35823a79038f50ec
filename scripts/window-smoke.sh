#!/usr/bin/env bash
# A look at the real window on a machine without a display: starts a virtual X server, runs
# the game in its window from a first start, agrees to the consent dialog and presses OK with
# the X mouse, and writes the last frame to out/window/end.png with the host log beside it.
# A manual check (it runs on wall-clock time), not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build_default toothfairy
bash scripts/apt-install.sh xvfb xdotool
out=out/window
rm -rf "$out" && mkdir -p "$out"
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 1
./build/game/toothfairy --size 540x960 --data-dir "$out/data" --host-log "$out/host.log" --frames 1500 \
    --screenshot "$out/end.png" > "$out/game.log" 2>&1 &
game=$!
sleep 3
window=$(xdotool search --name "My Game" | head -1)
xdotool mousemove --window "$window" 380 685 click 1   # agree
sleep 1.5
xdotool mousemove --window "$window" 270 655 click 1   # OK
wait "$game"
echo "last frame: $out/end.png; host calls: $out/host.log"
