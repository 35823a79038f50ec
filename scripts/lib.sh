# Sourced by the scripts of this folder, from the repository's root.
# Parallel jobs: JOBS, else CMake's and CTest's own variables, else every core.
build_jobs() { echo "${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}}"; }
test_jobs() { echo "${JOBS:-${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}}"; }

# Installs what is missing, configures the default preset and builds the named targets, so
# that any script can be the first command run on a fresh clone.
build_default() {
  bash scripts/install-deps.sh
  cmake --preset default
  cmake --build --preset default -j "$(build_jobs)" --target "$@"
}
