#!/usr/bin/env bash
# Frame costs of every scene's busiest moment (bench/scripts/frame_cost.txt) at 540x960 and
# 1080x1920: headless on our software rasteriser (also on one thread), and in a window under
# Xvfb through the window's renderer. Each run starts from a fresh data directory. Prints the `measure` lines.
#   bash scripts/frame-cost.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/game/toothfairy"
script=bench/scripts/frame_cost.txt
[ -x "$game" ] || { echo "frame-cost: build first ($game missing)" >&2; exit 1; }

run() {  # label, then the driver's options
    local label=$1; shift
    local data; data=$(mktemp -d)
    echo "## $label"
    "$@" --data-dir "$data" --script "$script" 2>/dev/null | grep -E '^measure |passed'
    rm -rf "$data"
}

for size in 540x960 1080x1920; do
    run "headless $size" "$game" --headless --size "$size"
done
# The same frames filled on one core: what a frame costs the machine, whatever its cores.
run "headless 540x960, one thread" "$game" --headless --size 540x960 --raster-threads 1
bash scripts/apt-install.sh xvfb
for size in 540x960 1080x1920; do
    run "window $size (Xvfb)" xvfb-run -a -s "-screen 0 1280x2048x24" "$game" --window-renderer --size "$size"
done
# The phone's renderer: SDL's OpenGL ES 2 (Mesa).
for size in 540x960 1080x1920; do
    run "window $size, GLES2 (Xvfb)" env SDL_RENDER_DRIVER=opengles2 xvfb-run -a -s "-screen 0 1280x2048x24" \
        "$game" --window-renderer --size "$size"
done
