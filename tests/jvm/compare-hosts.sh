#!/usr/bin/env bash
# Runs one driver script twice, each from a fresh data directory: with the desktop host (the
# toothfairy executable) and through the Java host (GameMain in a JVM with -Xcheck:jni). Both
# must give the same exit status, the same "N passed, N failed" and the same host log (class
# names aside), and the Java host must have answered the game's host calls itself.
#
#   compare-hosts.sh TOOTHFAIRY JAVA CLASSES LIBDIR SCRIPT WORKDIR [game options...]
#
# JVM_ENV: extra environment for the JVM alone ("NAME=value ..."), such as the sanitizer
# runtime and its options.
set -uo pipefail
if [ $# -lt 6 ]; then
  echo "usage: $0 TOOTHFAIRY JAVA CLASSES LIBDIR SCRIPT WORKDIR [game options...]" >&2
  exit 2
fi
toothfairy=$1 java=$2 classes=$3 libdir=$4 script=$5 work=$6
shift 6

rm -rf "$work/desktop" "$work/jvm"
mkdir -p "$work/desktop" "$work/jvm"
(cd "$work/desktop" && "$toothfairy" --headless --size 540x960 --data-dir data "$@" --host-log host.log \
    --script "$script" >out.txt 2>err.txt)
desktop_status=$?
# shellcheck disable=SC2086  # JVM_ENV is a list of assignments
(cd "$work/jvm" && env ${JVM_ENV:-} "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classes" \
    com.brix.toothfairy.GameMain --headless --size 540x960 --data-dir data "$@" --host-log host.log \
    --script "$script" >out.txt 2>err.txt)
jvm_status=$?

failed=0
fail() {
  echo "compare-hosts: $*"
  failed=1
}
summary() { grep -E '^[0-9]+ passed, [0-9]+ failed$' "$1" | tail -n 1; }
# A host log without the class names: "call com/x/Host.showBanner ()V -> ok" -> "call showBanner ()V -> ok".
calls() { sed -E 's/^(call|callback) [^ ]*\./\1 /' "$1"; }

[ "$desktop_status" = "$jvm_status" ] || fail "exit status: desktop $desktop_status, JVM $jvm_status"
desktop_summary=$(summary "$work/desktop/out.txt")
jvm_summary=$(summary "$work/jvm/out.txt")
[ -n "$desktop_summary" ] || fail "the desktop run printed no summary"
[ "$desktop_summary" = "$jvm_summary" ] || fail "summary: desktop '$desktop_summary', JVM '$jvm_summary'"
if ! diff <(calls "$work/desktop/host.log") <(calls "$work/jvm/host.log") >"$work/host-log.diff"; then
  fail "the host logs differ (< desktop, > JVM):"
  head -n 40 "$work/host-log.diff"
fi
[ -s "$work/desktop/host.log" ] || fail "empty host log"
# The Java host counts the calls it answered; the desktop host must not have stood in for it.
answered=$(sed -n 's/^java host: \([0-9]*\) host calls.*/\1/p' "$work/jvm/out.txt")
[ -n "$answered" ] && [ "$answered" -gt 0 ] || fail "the Java host answered no host call"
chosen="host: the Java host, through the JNI bridge"
grep -q "$chosen" "$work/jvm/err.txt" || fail "the JVM run did not choose the JNI bridge"
! grep -q "$chosen" "$work/desktop/err.txt" || fail "the executable did not keep the desktop host"
if grep -E "^WARNING|FATAL ERROR|ERROR: AddressSanitizer|runtime error" "$work/jvm/err.txt"; then
  fail "the JVM or a sanitizer complained"
fi

echo "desktop: $desktop_summary (status $desktop_status); JVM: $jvm_summary (status $jvm_status)"
if [ "$failed" != 0 ]; then
  echo "--- JVM output"; tail -n 20 "$work/jvm/out.txt"; tail -n 20 "$work/jvm/err.txt"
  exit 1
fi
echo "compare-hosts: same results and host logs ($(wc -l <"$work/desktop/host.log") lines)"
