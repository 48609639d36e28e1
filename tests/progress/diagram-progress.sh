#!/usr/bin/env bash
# A diagram that takes more than 2 s shows a progress line on a terminal
# (here: as kwolan diagram relays it, KWOLAN_PROGRESS_TERMINAL=1), and none
# when standard error is a file; the diagram's output is the same.
# Usage: diagram-progress.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kwolan-progress.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
args=(--phases BRUCITE,PERICLASE,FORSTERITE,TALC,ENSTATITE,QUARTZ,H2O,CHRYSOTILE,ANTIGORITE,ANTHOPHYLLITE
      --P 1:10000 --T 200:1000 --grid 1001 --csv -)
export KWOLAN_LIB=$src/data
KWOLAN_PROGRESS_TERMINAL=1 "$build/kwolan-diagram" "${args[@]}" >on.csv 2>on.err || { cat on.err; exit 1; }
"$build/kwolan-diagram" "${args[@]}" >off.csv 2>off.err || { cat off.err; exit 1; }
cmp -s on.csv off.csv || { echo "the CSV differs with the progress line"; exit 1; }
grep -q $'^\rkwolan diagram: building the diagram, 2 s' on.err || { echo "no progress line: $(cat -A on.err)"; exit 1; }
if grep -q "building the diagram" off.err; then echo "a progress line into a file: $(cat -A off.err)"; exit 1; fi
echo "diagram progress: a line on a terminal only"
