#!/usr/bin/env bash
# Resident memory in every scene of the demo play-through (docs/performance.md): headless from a
# fresh data directory against the reference app server, at 540x960 and 1080x1920, a memory
# sample (--sample) every 0.5 s of game time. Prints, per size, the highest sample of each scene
# (0: the consent dialog, 1 logo, 2 home, 3 map, 4-8 the steps, 9 trophies) and of the whole
# run, in MiB, and leaves each run's samples, log and screenshots in OUT (default
# build/picture-memory). Options after OUT go to the game (for example --memory-class 128).
#   bash scripts/picture-memory.sh [toothfairy] [OUT] [game options...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ -z "${1:-}" ]; then
  source scripts/lib.sh
  build_default toothfairy appserver
fi
game=$(realpath "${1:-build/game/toothfairy}")
out=$(realpath -m "${2:-build/picture-memory}")
shift $(($# < 2 ? $# : 2))
[ -x "$game" ] || { echo "picture-memory: build first ($game missing)" >&2; exit 1; }
build=$(dirname "$(dirname "$game")")
script="$root/tests/scripts/demo_playthrough.txt"
for size in 540x960 1080x1920; do
  run="$out/$size"
  rm -rf "$run"
  mkdir -p "$run"
  (cd "$run" && BUILD_DIR="$build" bash "$root/scripts/run-with-server.sh" --headless --size "$size" --data-dir data \
       --sample samples.csv --sample-every 0.5 --script "$script" "$@" >run.log 2>&1) ||
    { echo "picture-memory: the $size run failed ($run/run.log)" >&2; exit 1; }
  awk -F, -v size="$size" 'NR > 1 && $4 >= 0 {
      if (!($5 in top) || $4 > top[$5]) top[$5] = $4
      if ($4 > all) all = $4
    }
    END {
      line = size ":"
      for (s = 0; s <= 9; s++) if (s in top) line = line sprintf(" %d:%.1f", s, top[s] / 1024)
      printf "%s  highest %.1f MiB\n", line, all / 1024
    }' "$run/samples.csv"
done
