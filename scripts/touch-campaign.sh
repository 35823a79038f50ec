#!/usr/bin/env bash
# A random-touch campaign (docs/touch.md) for a stretch of wall time: runs the exerciser's
# Campaign test on consecutive seeds, ten to a process, until MINUTES have passed. The seeds
# of a batch make one day of play: each starts from the saved state the one before left
# (kept in LOG_DIR/state/). A batch that fails is run again seed by seed, each from the state
# it started from in the batch, so that every failing seed is named and replays alone, and
# the campaign goes on with the next batch. One process, so one core; start several for more.
# Usage: scripts/touch-campaign.sh BUILD_DIR FIRST_SEED SECONDS_PER_SCENE MINUTES LOG_DIR
# Prints (and appends to LOG_DIR/summary.txt) one line per batch; failing seeds' reports are
# in LOG_DIR/seed-N.log.
set -uo pipefail
if [ $# -ne 5 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
build="$1" seed="$2" per_scene="$3" minutes="$4" logs="$5"
tests="$build/tests/game_tests"
if [ ! -x "$tests" ] && [ "$(realpath -m "$build")" = "$(realpath -m "$(dirname "$0")/../build")" ]; then
  (cd "$(dirname "$0")/.." && source scripts/lib.sh && build_default game_tests)
fi
[ -x "$tests" ] || { echo "$0: no $tests" >&2; exit 2; }
mkdir -p "$logs"
deadline=$(( $(date +%s) + minutes * 60 ))
batch=10
state="$logs/state"
run() {  # SEEDS LOG [FROM]: one process over the seeds, the first from FROM; its status
  local from=()
  [ -n "${3:-}" ] && from=("TOOTHFAIRY_TOUCH_FROM=$3")
  env TOOTHFAIRY_TOUCH_SEEDS="$1" TOOTHFAIRY_TOUCH_SECONDS="$per_scene" TOOTHFAIRY_TOUCH_STATE="$state" \
    "${from[@]}" "$tests" --gtest_filter='TouchExerciser.Campaign' >"$2" 2>&1
}
failed=0 seeds=0 actions=0
while [ "$(date +%s)" -lt "$deadline" ]; do
  last=$((seed + batch - 1))
  log="$logs/batch-$seed.log"
  if run "$seed-$last" "$log"; then
    done_actions=$(grep -o '[0-9]* actions' "$log" | awk '{s += $1} END {print s + 0}')
    echo "seeds $seed-$last: passed ($done_actions actions)" | tee -a "$logs/summary.txt"
    rm -f "$log"
    rm -f "$state"/seed-*.kv
  else
    done_actions=0
    for s in $(seq "$seed" "$last"); do
      # The state this seed started from in the batch; past the failure, the one its
      # predecessor's replay left.
      from="$state/seed-$s.kv"
      [ -f "$from" ] || from="$state/seed-$((s - 1)).end.kv"
      [ -f "$from" ] || from=""
      if run "$s" "$logs/seed-$s.log" "$from"; then
        rm -f "$logs/seed-$s.log"
      else
        failed=$((failed + 1))
        started=""
        if [ -s "$from" ]; then
          cp "$from" "$logs/seed-$s.start.kv"
          started=", replays with TOOTHFAIRY_TOUCH_FROM=$logs/seed-$s.start.kv"
        fi
        echo "seed $s: FAILED (see $logs/seed-$s.log$started)" | tee -a "$logs/summary.txt"
      fi
    done
    echo "seeds $seed-$last: batch failed, seeds run one by one" | tee -a "$logs/summary.txt"
  fi
  actions=$((actions + done_actions))
  seeds=$((seeds + batch))
  seed=$((last + 1))
done
echo "campaign: $seeds seeds at $per_scene s a scene, $actions actions in passed batches, $failed failing seeds" |
  tee -a "$logs/summary.txt"
[ "$failed" -eq 0 ]
