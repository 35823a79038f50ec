#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Usage: scripts/test.sh [default|asan|arm64|armhf]
#   arm64, armhf: a cross build whose tests run under qemu-user (docs/arm.md); the resource
#   tools come from the default build, which is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
source scripts/lib.sh
case "$preset" in
  arm64|armhf)
    bash scripts/install-cross-deps.sh "$preset"
    cmake --preset default
    cmake --build --preset default -j "$(build_jobs)" --target host_tools
    ;;
  *)
    bash scripts/install-deps.sh
    ;;
esac
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(build_jobs)"
ctest --preset "$preset" -j "$(test_jobs)"
