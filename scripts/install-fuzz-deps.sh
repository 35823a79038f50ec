#!/usr/bin/env bash
# Optional: the compiler and runtime the fuzz targets need (clang with libFuzzer). Not needed to
# build, test or play; see docs/fuzzing.md.
set -euo pipefail
pkgs=(clang libclang-rt-dev)
exec bash "$(dirname "$0")/apt-install.sh" "${pkgs[@]}"
