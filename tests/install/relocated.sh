#!/usr/bin/env bash
# An installation under a prefix the build was not configured for, then
# moved elsewhere, finds its databases: kwolan, kwolan diagram (through
# kwolan-diagram beside it) and the Python module, run from an empty
# directory without KWOLAN_LIB.
#
# Usage: relocated.sh BUILD_DIR [python]   (python: the module is installed too)
set -u
build=$1
python=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/kwolan-install.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "relocated install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 1 "$work/install.log")"
mv "$work/first/prefix" "$work/moved" || fail "cannot move the installation"
prefix=$work/moved
mkdir "$work/empty" && cd "$work/empty" || exit 1
unset KWOLAN_LIB

out=$("$prefix/bin/kwolan" species KYANITE 2>&1) || fail "kwolan species: $out"
case "$out" in *KYANITE*) ;; *) fail "kwolan species KYANITE did not list kyanite: $out" ;; esac
out=$("$prefix/bin/kwolan" table "KYANITE = SILLIMANITE" --isobars 1000 --T 300:400:100 --csv - 2>&1) ||
  fail "kwolan table: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 3 ] || fail "kwolan table wrote: $out"
if [ -x "$prefix/bin/kwolan-diagram" ]; then
  out=$("$prefix/bin/kwolan" diagram --phases KYANITE,ANDALUSITE,SILLIMANITE --csv - 2>&1) ||
    fail "kwolan diagram: $out"
  out=$("$prefix/bin/kwolan-diagram" --phases KYANITE,SILLIMANITE --csv - 2>&1) || fail "kwolan-diagram: $out"
  for v in "kwolan-diagram --version" "kwolan-diagram -V" "kwolan diagram --version"; do
    out=$("$prefix/bin/"$v 2>&1) || fail "$v: $out"
    case "$out" in "kwolan"*" "[0-9]*.[0-9]*) ;; *) fail "$v printed: $out" ;; esac
  done
fi
if [ "$python" = python ]; then
  site=$(echo "$prefix"/lib/python3*/dist-packages)
  [ -d "$site" ] || fail "no module directory under $prefix/lib"
  out=$(PYTHONPATH=$site /usr/bin/python3 -c '
import sys, kwolan
assert kwolan.__file__.startswith(sys.argv[1]), kwolan.__file__
d = kwolan.Database()
assert d.path.startswith(sys.argv[1] + "/share/kwolan/"), d.path
print(d.species("KYANITE"))' "$prefix" 2>&1) || fail "the Python module: $out"
fi
[ -z "$(ls -A "$work/empty")" ] || fail "files left in the working directory: $(ls -A "$work/empty")"
echo "relocated install: kwolan${python:+, the Python module} find their data under $prefix"
