#!/usr/bin/env bash
# The shipped builds are the product alone: the shared library exports only its JNI entry
# points, and neither it nor the executable carries a test fixture, demo scene or benchmark.
#
#   check-shipped.sh TOOTHFAIRY [LIBTOOTHFAIRY.so]
#
# RUNNER: what runs a program of this build (the emulator of a cross build), if anything.
set -uo pipefail
exe=$1 lib=${2:-}
failed=0
fail() {
  echo "check-shipped: $*"
  failed=1
}
# Names of code that only the tests, the benchmarks and the developer builds may link.
fixtures='driverdemo::|widgetfix::|DemoScenes|SdlGeometryBaseline|benchmark::|testing::'
for file in "$exe" $lib; do
  found=$(nm -C "$file" 2>/dev/null | grep -E "$fixtures" | head -n 5)
  [ -z "$found" ] || fail "$file carries fixture or benchmark code:"$'\n'"$found"
done
if [ -n "$lib" ]; then
  exports=$(nm -D --defined-only "$lib" | awk '{print $NF}')
  others=$(grep -vE '^(JNI_OnLoad|Java_[A-Za-z0-9_]+)$' <<<"$exports" | head -n 10)
  [ -z "$others" ] || fail "$lib exports more than its JNI entry points:"$'\n'"$others"
  for name in JNI_OnLoad Java_com_brix_toothfairy_GameLibrary_start Java_com_brix_toothfairy_GameLibrary_step \
      Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess; do
    grep -qx "$name" <<<"$exports" || fail "$lib does not export $name"
  done
  echo "check-shipped: $(wc -l <<<"$exports") exported symbols"
fi
out=$(${RUNNER:-} "$exe" --headless --frames 1 --demo-scene 2>&1)
status=$?
[ "$status" = 2 ] && grep -q "this build has no demo scene" <<<"$out" ||
  fail "$exe --demo-scene: status $status, '$out' (the shipped game has no fixture scenes)"
if [ "$failed" = 0 ]; then echo "check-shipped: the product alone"; fi
exit "$failed"
