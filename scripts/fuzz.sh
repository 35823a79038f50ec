#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on a corpus that starts from
# fuzz/seeds/. Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(fuzz_property_list fuzz_store_file fuzz_image); fi
bash scripts/install-deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"
for t in "${targets[@]}"; do
  seeds="fuzz/seeds/${t#fuzz_}"
  corpus="build-fuzz/corpus/${t#fuzz_}"
  mkdir -p "$corpus"
  echo "== $t: ${seconds}s"
  (cd build-fuzz && "./fuzz/$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
      -artifact_prefix="corpus/${t#fuzz_}-" "../$corpus" "../$seeds")
done
