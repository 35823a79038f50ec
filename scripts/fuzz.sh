#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on a corpus that starts from
# tests/fuzz/corpus/. Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   FUZZ_JOBS=N   run N targets at once (default 1); each target is one process
#   FUZZ_NO_BUILD=1   use the fuzz build as it is
# The growing corpora, crash files and one log per target go to build-fuzz/corpus/.
# scripts/fuzz-minimise.sh folds a grown corpus back into tests/fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
jobs="${FUZZ_JOBS:-1}"
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  bash scripts/install-fuzz-deps.sh
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$(build_jobs)"
fi
export UBSAN_OPTIONS="suppressions=$PWD/tests/fuzz/ubsan.supp:halt_on_error=1:print_stacktrace=1"

run_one() {
  local t="$1" name="${1%_fuzz}"
  local seeds="tests/fuzz/corpus/$name" corpus="build-fuzz/corpus/$name"
  local dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="../tests/fuzz/$name.dict")
  mkdir -p "$corpus"
  (cd build-fuzz && "./tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
      -timeout=25 -print_final_stats=1 "${dict[@]}" -artifact_prefix="corpus/$name-" "../$corpus" "../$seeds") \
      > "build-fuzz/corpus/$name.log" 2>&1
  local rc=$?
  echo "== $t: ${seconds}s, exit $rc; $(grep -E '^stat::number_of_executed_units' "build-fuzz/corpus/$name.log" || true)"
  return $rc
}

mkdir -p build-fuzz/corpus
failed=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
