#!/usr/bin/env bash
# The phone's renderer: the scripted demos (play-through, open door, tooth box) at 540x960 and
# 1080x1920, each drawn once headless by our rasteriser and once in a window under Xvfb through
# SDL's OpenGL ES 2 renderer (Mesa), both offline: with the app server the answers' arrival in
# wall-clock time changes what the game shows (docs/gles2.md). Both runs must agree on the
# script's checks (the app wall's need the server and fail alike in both). Checks from the log
# that the GLES2 renderer drew it and compares every screenshot with the headless one of the
# same step (tools/shots/compare.py; tolerances in docs/gles2.md). Runs go to OUT (default
# out/gles2/). Exits non-zero when a run fails or a picture differs.
#   bash scripts/gles2-compare.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="${1:-out/gles2}"
source scripts/lib.sh
build_default toothfairy
bash scripts/apt-install.sh xvfb xauth libgles2 libegl1 libegl-mesa0 libgl1-mesa-dri python3-pil python3-numpy
rm -rf "$out"
status=0
run() {  # DIR SIZE DEMO MODE [launcher...]: one run of DEMO into DIR; prints its result line
  local dir=$1 size=$2 demo=$3 mode=$4
  shift 4
  mkdir -p "$dir"
  local script="$root/tests/scripts/$demo.txt" rc=0
  (cd "$dir" && "$@" "$root/build/game/toothfairy" "$mode" --size "$size" --data-dir data \
      $(sed -n 's/^# options://p' "$script") --script "$script") >"$dir/game.log" 2>&1 || rc=$?
  grep -E '^[0-9]+ passed, [0-9]+ failed' "$dir/game.log" | tail -n 1 || echo "no result (exit status $rc)"
}
for size in 540x960 1080x1920; do
  for demo in demo_playthrough demo_opendoor demo_box; do
    dir="$out/$demo-$size"
    echo "== $demo at $size"
    headless=$(run "$dir/headless" "$size" "$demo" --headless env)
    gles2=$(run "$dir/gles2" "$size" "$demo" --window-renderer env SDL_RENDER_DRIVER=opengles2 \
              xvfb-run -a -s "-screen 0 1280x2048x24")
    echo "headless: $headless; GLES2: $gles2"
    if [ "$headless" != "$gles2" ] || [[ "$headless" != *passed* ]]; then
      echo "the runs disagree ($dir/*/game.log)"
      status=1
      continue
    fi
    if ! grep -q "window renderer: opengles2" "$dir/gles2/game.log"; then
      echo "the window run was not drawn by the GLES2 renderer: $(grep 'window renderer' "$dir/gles2/game.log" || echo 'no renderer named')"
      status=1
      continue
    fi
    /usr/bin/python3 tools/shots/compare.py "$dir/headless" "$dir/gles2" >"$dir/compare.txt" || status=1
    grep -E "^FAIL|passed, " "$dir/compare.txt"
  done
done
exit "$status"
