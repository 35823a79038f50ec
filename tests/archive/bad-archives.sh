#!/usr/bin/env bash
# A missing, empty, truncated or foreign game-files location stops the game at start with one
# clear error (status 1), never a black game.
#
#   bad-archives.sh TOOTHFAIRY ARCHIVE WORKDIR
set -uo pipefail
# TOOTHFAIRY_RUNNER, when set, is put in front of the game (an emulator in a cross build).
toothfairy=$1 archive=$2 work=$3
rm -rf "$work"
mkdir -p "$work/no-assets"
cd "$work"
: >empty.zip
head -c 4096 "$archive" >truncated.zip
head -c 20000 /dev/urandom >garbage.zip
echo "not the game" >no-assets/readme.txt
(cd no-assets && cmake -E tar cf ../no-assets.zip --format=zip readme.txt)
failed=0
for location in missing.zip empty.zip truncated.zip garbage.zip no-assets.zip; do
  ${TOOTHFAIRY_RUNNER:-} "$toothfairy" --headless --frames 5 --data-dir data --res "$work/$location" >out.txt 2>err.txt
  status=$?
  errors=$(grep -c "the game files '$work/$location' cannot be read: " err.txt)
  echo "bad-archives: $location: status $status, $(head -n 1 err.txt)"
  if [ "$status" != 1 ] || [ "$errors" != 1 ]; then
    echo "bad-archives: $location: wanted status 1 and one error line; got:"
    cat out.txt err.txt
    failed=1
  fi
done
exit "$failed"
