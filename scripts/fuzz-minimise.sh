#!/usr/bin/env bash
# Adds to tests/fuzz/corpus/NAME the fewest inputs of a grown corpus (build-fuzz/corpus/NAME)
# that reach code the kept ones do not; the kept seeds stay as they are.
# Usage: scripts/fuzz-minimise.sh target ...   (after scripts/fuzz.sh; uses the fuzz build)
set -euo pipefail
cd "$(dirname "$0")/.."
export UBSAN_OPTIONS="suppressions=$PWD/tests/fuzz/ubsan.supp:halt_on_error=1"
for t in "$@"; do
  name="${t%_fuzz}"
  before=$(ls "tests/fuzz/corpus/$name" | wc -l)
  build-fuzz/tests/fuzz/"${name}_fuzz" -set_cover_merge=1 -max_len=65536 -rss_limit_mb=4096 -timeout=25 \
      "tests/fuzz/corpus/$name" "build-fuzz/corpus/$name" > "build-fuzz/corpus/$name.merge.log" 2>&1
  echo "== $name: $before + $(($(ls "tests/fuzz/corpus/$name" | wc -l) - before)) files," \
       "$(du -sh "tests/fuzz/corpus/$name" | cut -f1)"
done
