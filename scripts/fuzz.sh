#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on a corpus that starts from
# tests/fuzz/corpus/. Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(property_list_fuzz store_file_fuzz image_fuzz layout_fuzz skeleton_fuzz); fi
bash scripts/install-fuzz-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"
for t in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/${t%_fuzz}"
  corpus="build-fuzz/corpus/${t%_fuzz}"
  mkdir -p "$corpus"
  echo "== $t: ${seconds}s"
  (cd build-fuzz && "./tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
      -artifact_prefix="corpus/${t%_fuzz}-" "../$corpus" "../$seeds")
done
