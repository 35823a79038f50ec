#!/usr/bin/env bash
# The half-hour soaks of docs/performance.md: the home and the show scene, each left alone for
# SECONDS of game time (default 1800) against the reference app server, headless in the default
# build, drawn and sampled every 2 s. Each is checked for flatness (tests/soak/check_flat.cmake);
# the samples go to OUT (default docs/soak/) with their chart, soak.svg.
# Usage: scripts/soak.sh [SECONDS] [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
out="${2:-docs/soak}"
source scripts/lib.sh
build_default toothfairy appserver
game=build/game/toothfairy
server=build/tools/appserver/appserver
mkdir -p "$out"
pids=()
for spec in home:2 show:8; do
  name="${spec%%:*}"
  scene="${spec##*:}"
  bash tools/appserver/with-server.sh "$server" -- \
    cmake -DTOOTHFAIRY="$PWD/$game" -DSCRIPT="$PWD/tests/soak/$name.txt" -DSCENE="$scene" -DSECONDS="$seconds" \
          -DEVERY=2 -DWARMUP=60 -DSERVER=@SERVER@ -DCHECK_RSS=ON -DWORK_DIR="$PWD/build/soak/$name" \
          -P tests/soak/soak.cmake >"build/soak-$name.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for name in home show; do
  grep -h "soak on scene\|Error\|keep rising" "build/soak-$name.log" || true
  cp "build/soak/$name/samples.csv" "$out/$name.csv"
done
python3 tools/soak/chart.py "$out/soak.svg" "home scene=$out/home.csv" "show scene=$out/show.csv"
echo "samples and chart in $out/"
exit "$status"
