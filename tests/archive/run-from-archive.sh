#!/usr/bin/env bash
# Runs a driver script with the game files taken from a copy of the game-files archive alone,
# and checks that the run passes and never opens a file of the build's runtime tree or a font
# of the machine.
#
#   run-from-archive.sh TOOTHFAIRY ARCHIVE TREE SCRIPT WORKDIR [game options...]
#
# strace watches the files the game opens; where it cannot trace (no ptrace), the run still
# has to pass, and the tree is not watched (said so).
set -uo pipefail
# TOOTHFAIRY_RUNNER, when set, is put in front of the game (an emulator in a cross build).
toothfairy=$1 archive=$2 tree=$3 script=$4 work=$5
shift 5
rm -rf "$work"
mkdir -p "$work"
cp "$archive" "$work/game-files.zip"
cd "$work"
watch=()
if strace -f -e trace=open,openat -o /dev/null true 2>/dev/null; then
  watch=(strace -f -e trace=open,openat -o "$work/opened.txt")
  # LeakSanitizer cannot work under ptrace; script_demo_playthrough checks the same run for leaks.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
else
  echo "run-from-archive: strace cannot trace here; the runtime tree is not watched"
fi
"${watch[@]}" ${TOOTHFAIRY_RUNNER:-} "$toothfairy" --headless --size 540x960 --data-dir data --res "$work/game-files.zip" "$@" \
  --script "$script" >out.txt 2>err.txt
status=$?
failed=0
summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' out.txt | tail -n 1)
echo "run-from-archive: ${summary:-no summary} (status $status)"
if [ "$status" != 0 ] || [ -z "$summary" ]; then
  failed=1
  tail -n 30 out.txt err.txt
fi
if [ ${#watch[@]} -gt 0 ]; then
  opened=$(grep -F "\"$tree/" opened.txt | grep -v ENOENT | head -n 5)
  if [ -n "$opened" ]; then
    echo "run-from-archive: the game opened files of $tree:"
    echo "$opened"
    failed=1
  fi
  # The fonts are game files too: none comes from the machine's font folders.
  fonts=$(grep -E '"/usr/share/fonts/' opened.txt | grep -v ENOENT | head -n 5)
  if [ -n "$fonts" ]; then
    echo "run-from-archive: the game opened the machine's fonts:"
    echo "$fonts"
    failed=1
  fi
  grep -q 'game-files.zip' opened.txt || { echo "run-from-archive: the archive was never opened"; failed=1; }
fi
exit "$failed"
