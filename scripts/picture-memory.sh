#!/usr/bin/env bash
# Resident memory on the home scene and on the dress-up scene (docs/performance.md), headless at
# 540x960 from a fresh data directory, through the driver's memory samples (--sample): home is
# tests/soak/home.txt and 10 s on the scene; dress-up is bench/scripts/frame_cost.txt up to its
# dress-up moment and 5 s more. Prints the last sample of each (rss_kib) and leaves the runs'
# files and last frames (home.png, dressup.png) in OUT (default build/picture-memory).
#   bash scripts/picture-memory.sh [toothfairy] [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${1:-}" ]; then
  source scripts/lib.sh
  build_default toothfairy
fi
game=$(realpath "${1:-build/game/toothfairy}")
out="${2:-build/picture-memory}"
[ -x "$game" ] || { echo "picture-memory: build first ($game missing)" >&2; exit 1; }
mkdir -p "$out"
{ cat tests/soak/home.txt; echo "wait 10"; echo "shot home.png"; } >"$out/home.txt"
{ sed '/^measure dressup_wings_landing/q' bench/scripts/frame_cost.txt; echo "wait 5"; echo "shot dressup.png"; } \
  >"$out/dressup.txt"
for name in home dressup; do
  rm -rf "$out/data-$name" "$out/$name.csv"
  (cd "$out" && "$game" --headless --size 540x960 --data-dir "data-$name" --sample "$name.csv" --sample-every 2 \
                        --script "$name.txt" >"$name.log" 2>&1) || { echo "$name: the run failed ($out/$name.log)" >&2; exit 1; }
  tail -n 1 "$out/$name.csv" | awk -F, -v n="$name" '{ printf "%s: %s KiB resident after %s s (scene %s)\n", n, $4, $1, $5 }'
done
