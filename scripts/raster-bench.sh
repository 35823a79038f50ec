#!/usr/bin/env bash
# Our rasteriser against its anchors on the game's own frames (docs/performance.md): records
# every frame measured at each scene's busiest moment, in order (bench/scripts/frame_cost.txt,
# headless at 540x960 from a fresh data folder, offline; one sequence a measure, about 270 MiB
# in all) into build/draws, then replays each sequence from its start through ours on one and
# four threads, on one with nothing kept between frames, through pixman and at the memory
# floor, and prints the table of ms a frame.
#   bash scripts/raster-bench.sh [--load=K] [benchmark flags]
# CORES=0-3 runs the replay on those cores only (taskset); REPS repetitions (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
build_default toothfairy raster_replay_bench
bench=build/bench/raster_replay_bench
[ -x "$bench" ] || { echo "raster-bench: $bench was not built (pixman's development files missing?)" >&2; exit 1; }
draws=build/draws
rm -rf "$draws"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/game/toothfairy --headless --size 540x960 --data-dir "$data" --record-draws "$draws" \
    --script bench/scripts/frame_cost.txt 2>/dev/null | grep -E 'passed'
echo "$(ls "$draws" | wc -l) sequences ($(du -sh "$draws" | cut -f1)) in $draws; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
"${pin[@]}" "$bench" --draws="$draws" --benchmark_repetitions="${REPS:-3}" --benchmark_report_aggregates_only=true "$@"
