#!/usr/bin/env bash
# The walking soak of docs/performance.md: tools/soak/walk.py's walk through every scene
# (home, exit dialog, app wall, map, each story scene with one action, trophies, home, the
# rating prompt answered) WALKS times (default 800, some 13 hours of game time) against the
# reference app server, headless at 540x960 in the default build, sampled every 10 s of game
# time. After the first hour the later half of the samples may reach neither more live nodes
# nor more than 2 MiB more resident memory than the earlier half (tests/soak/check_flat.cmake).
# The samples go to OUT (default docs/soak/) as walk.csv, with their chart, walk.svg.
# Usage: scripts/soak-walk.sh [WALKS] [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
walks="${1:-800}"
out="${2:-docs/soak}"
game=build/game/toothfairy
server=build/tools/appserver/appserver
if [ ! -x "$game" ] || [ ! -x "$server" ]; then
  echo "$0: build first: cmake --preset default && cmake --build --preset default" >&2
  exit 2
fi
work="$PWD/build/soak/walk"
rm -rf "$work"
mkdir -p "$work" "$out"
python3 tools/soak/walk.py "$walks" "$work/walk.txt"
status=0
( cd "$work" &&
  bash "$OLDPWD/tools/appserver/with-server.sh" "$OLDPWD/$server" -- \
    "$OLDPWD/$game" --headless --size 540x960 --data-dir data --server @SERVER@ \
    --sample samples.csv --sample-every 10 --script walk.txt ) >"$work/log.txt" 2>&1 || status=1
tail -n 1 "$work/log.txt"
cmake -DCSV="$work/samples.csv" -DSCENE=any -DWARMUP=3600 -DCHECK_RSS=ON -P tests/soak/check_flat.cmake || status=1
cp "$work/samples.csv" "$out/walk.csv"
# walk-before.csv: the same walk on the game before its records were bounded (kept for the chart).
before=()
[ -f "$out/walk-before.csv" ] && before=("before=$out/walk-before.csv")
python3 tools/soak/chart.py "$out/walk.svg" "${before[@]}" "walk=$out/walk.csv"
echo "samples and chart in $out/"
exit "$status"
