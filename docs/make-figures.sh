#!/usr/bin/env bash
# Redraws the figures of the README from the worked examples in examples/:
# runs each reaction file through kwolan in a scratch directory and draws its
# "outplt" with kwolan-plot into docs/figures/NAME.png and NAME.svg.
#
#   docs/make-figures.sh [BUILD_DIR]      (default: build)
#
# Look at every PNG before committing it.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
kwolan=$build/kwolan
plot=$build/src/plot/kwolan-plot
[ -x "$kwolan" ] || { echo "make-figures: $kwolan is not built" >&2; exit 1; }
[ -x "$plot" ] || { echo "make-figures: $plot is not built (PLplot missing?)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir ions
cp "$top/data/magic-ions.dat" ions/magic.dat
mkdir -p "$top/docs/figures"

# NAME LIBRARY [kwolan-plot options]: examples/NAME.rxn on the database
# LIBRARY/magic.dat; the figure is docs/figures/NAME.png and NAME.svg.
draw() {
  local name=$1 lib=$2
  shift 2
  rm -f outplt "$name.report"
  cp "$top/examples/$name.rxn" .
  printf '1\n%s.report\n%s.rxn\n' "$name" "$name" | KWOLAN_LIB=$lib "$kwolan" >"$name.console"
  for ext in png svg; do
    "$plot" "$@" outplt -o "$top/docs/figures/$name.$ext"
  done
}

draw kyanite "$top/data"
draw brucite "$top/data"
draw calcite "$top/data" --pressures 1000:2000:1000
draw quartz "$work/ions"

# The phase diagrams of the README (kwolan diagram exists when GLPK and
# PLplot were found): docs/figures/diagram-NAME.png and .svg.
#   al2sio5  the Al2SiO5 triple point
#   msh      MgO-SiO2-H2O, 7 phases
#   msh9     MgO-SiO2-H2O, 9 phases (37 reactions with curves: the stable
#            halves only, as the figure draws beyond 12 reactions)
#   kash     K2O-Al2O3-SiO2-H2O, 7 phases
#   txco2    the isobaric T-XCO2 section of siliceous dolomite at 2 kbar
diagram() {
  local name=$1
  shift
  for ext in png svg; do
    KWOLAN_LIB=$top/data "$kwolan" diagram "$@" -o "$top/docs/figures/diagram-$name.$ext" --force >/dev/null 2>&1 ||
      { echo "make-figures: kwolan diagram $* failed" >&2; exit 1; }
  done
}
if "$kwolan" diagram --help >/dev/null 2>&1; then
  diagram al2sio5 --phases KYANITE,ANDALUSITE,SILLIMANITE --P 1:10000 --T 200:1000
  diagram msh --phases BRUCITE,PERICLASE,FORSTERITE,TALC,ENSTATITE,QUARTZ,H2O --P 1:10000 --T 200:1000
  diagram msh9 --phases BRUCITE,PERICLASE,FORSTERITE,TALC,ENSTATITE,QUARTZ,H2O,CHRYSOTILE,ANTHOPHYLLITE \
    --P 1:10000 --T 200:1000
  diagram kash --phases MUSCOVITE,K-FELDSPAR,QUARTZ,SILLIMANITE,ANDALUSITE,CORUNDUM,H2O --P 1:10000 --T 200:1000
  diagram txco2 --phases CALCITE,DOLOMITE,QUARTZ,TALC,TREMOLITE,H2O,CO2 --P 2000 --xco2 0:1 --T 400:800
else
  echo "make-figures: $kwolan has no diagrams (GLPK or PLplot missing): their figures are not redrawn" >&2
fi

# The Python example (examples/python/phase_diagrams.py): the Al2SiO5 and
# T-XCO2 diagrams, docs/figures/python-al2sio5 and python-txco2.
if [ -d "$build/src/python/module" ]; then
  PYTHONPATH=$build/src/python/module /usr/bin/python3 "$top/examples/python/phase_diagrams.py" "$top/docs/figures"
else
  echo "make-figures: the Python module is not built in $build: its figures are not redrawn" >&2
fi

# The datasets compared: the Al2SiO5 diagram of ds62, Berman and the shipped database.
for ext in png svg; do
  KWOLAN_LIB=$top/data "$build/kwolan" diagram --dataset hp62,berman,helgeson \
    --phases KYANITE/ky/Ky,ANDALUSITE/and/And,SILLIMANITE/sill/Sil --P 1:10000 --T 200:1000 \
    -o "$top/docs/figures/datasets-al2sio5.$ext" --force >/dev/null
done
