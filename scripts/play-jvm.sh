#!/usr/bin/env bash
# Like play.sh, but the game runs as a shared library inside a JVM, under the Java host
# (host-java/, docs/jvm-host.md), which owns the frame loop and answers the host calls: in a
# window when there is a display, otherwise the headless demo play-through, whose screenshots
# go to out/demo-jvm/. Options are passed to the game. BUILD_DIR picks the build (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${BUILD_DIR:-$root/build}"
source scripts/lib.sh
if [ -z "${BUILD_DIR:-}" ]; then
  # The library, the Java host, the game files and the app server.
  build_default toothfairy_jni host_java resources appserver
else
  bash scripts/install-deps.sh
fi
if [ ! -f "$build/host-java/classes/com/brix/toothfairy/GameMain.class" ] || [ ! -f "$build/game/libtoothfairy.so" ]; then
  echo "$0: no Java host in $build (is a JDK installed? scripts/install-deps.sh installs one)" >&2
  exit 1
fi
# The JVM's own checks of every JNI call stay on: this is how the game is meant to be hosted.
jvm=(java -Xcheck:jni -Djava.library.path="$build/game" -cp "$build/host-java/classes" com.brix.toothfairy.GameMain)
run() {
  bash "$root/tools/appserver/with-server.sh" "$build/tools/appserver/appserver" --quiet -- "${jvm[@]}" --server @SERVER@ "$@"
}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  run "$@"
  exit
fi
rm -rf out/demo-jvm
mkdir -p out/demo-jvm
(cd out/demo-jvm && run --headless --size 540x960 --data-dir data \
    $(sed -n 's/^# options://p' "$root/tests/scripts/demo_playthrough.txt") \
    --script "$root/tests/scripts/demo_playthrough.txt" "$@")
echo "demo screenshots in $root/out/demo-jvm"
