#!/usr/bin/env bash
# Makes the German locale (a comma before the decimals) in DIR for runs with LOCPATH=DIR
# LC_ALL=de_DE.UTF-8, and checks that it is in force there.
set -euo pipefail
dir=$1
mkdir -p "$dir"
if [ ! -f "$dir/de_DE.UTF-8/LC_NUMERIC" ]; then
  localedef -i de_DE -f UTF-8 "$dir/de_DE.UTF-8" || {
    echo "make-locale: localedef could not make de_DE.UTF-8 (the locales package has its source)" >&2
    exit 1
  }
fi
shown=$(LOCPATH="$dir" LC_ALL=de_DE.UTF-8 locale decimal_point)
if [ "$shown" != "," ]; then
  echo "make-locale: de_DE.UTF-8 has the decimal point '$shown', not a comma" >&2
  exit 1
fi
echo "make-locale: de_DE.UTF-8 in $dir"
