#!/usr/bin/env bash
# The include rule: a file includes only its own floor and the floors below it.
# Floors are declared in floors.txt beside this script ("FLOOR FOLDER" a line, higher = nearer the top).
# A folder is the first two parts of a path (engine/io, game/promotion); files straight in game/ or
# engine/ form the folders "game" and "engine". Folders on one floor may not include each other, so
# the rule also keeps the house free of circles.
# Usage: check-includes.sh [REPO_ROOT]   (FLOORS=FILE for another table; prints every include
# against the rule and exits 1 if there is any)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
floors="$(realpath "${FLOORS:-$(dirname "$0")/floors.txt}")"
cd "$root"
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
dirs=(); for d in engine game; do [ -d "$d" ] && dirs+=("$d"); done
find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort > "$list"

# Each source line: FILE<TAB>INCLUDED-PATH for the project's own includes (written from the root).
while IFS= read -r file; do
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(\(engine\|game\)\/[^"]*\)".*/\1/p' "$file" |
    while IFS= read -r inc; do printf '%s\t%s\n' "$file" "$inc"; done
done < "$list" | awk -v floors="$floors" -F'\t' '
  function folder(path,   n, p) {
    n = split(path, p, "/")
    return (n <= 2) ? p[1] : p[1] "/" p[2]
  }
  BEGIN {
    while ((getline line < floors) > 0) {
      sub(/#.*/, "", line)
      if (split(line, f, " ") == 2) floor[f[2]] = f[1] + 0
    }
    bad = 0
  }
  {
    from = folder($1); to = folder($2)
    if (from == to) next
    if (!(from in floor)) { printf "%s: folder %s has no floor in floors.txt\n", $1, from; bad++; next }
    if (!(to in floor))   { printf "%s: includes %s, whose folder %s has no floor in floors.txt\n", $1, $2, to; bad++; next }
    arrow = from " -> " to
    split(from, fp, "/"); split(to, tp, "/")
    tree = (fp[1] == tp[1]) ? "within " fp[1] "/" : "from game/ to engine/"
    if (!(arrow in arrows)) { arrows[arrow] = 1; narrows[tree]++ }
    if (floor[to] >= floor[from]) {
      printf "%s (floor %d) includes %s (%s, floor %d)\n", $1, floor[from], $2, to, floor[to]
      bad++
      if (!(arrow in against)) { against[arrow] = 1; nagainst[tree]++ }
    }
  }
  END {
    for (tree in narrows) printf "%s: %d arrows between folders, %d against the rule\n", tree, narrows[tree], nagainst[tree] + 0
    if (bad) { printf "%d include(s) against the rule: a file includes only its own folder and lower floors\n", bad; exit 1 }
    print "include rule holds"
  }'
