#!/usr/bin/env bash
# -DKWOLAN_REQUIRE_ALL=ON fails the configure step, naming what is missing
# and its Debian package, when a test group could not be built (here: the
# Python module, for a Python that is not there); without it the configure
# step goes on and says so in one status line.
# Usage: require-all.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kwolan-require.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
if cmake -S "$src" -B "$work/all" -DKWOLAN_REQUIRE_ALL=ON -DKWOLAN_PYTHON_EXECUTABLE=/nonexistent/python3 \
    >"$work/all.log" 2>&1; then
  echo "require-all: the configure step passed without the Python module"; exit 1
fi
tr -s ' \n' ' ' <"$work/all.log" | grep -q "KWOLAN_REQUIRE_ALL: not found: pybind11, numpy and the Python headers (the Python module), pytest for /nonexistent/python3" ||
  { echo "require-all: the failure does not name the module:"; cat "$work/all.log"; exit 1; }
tr -s ' \n' ' ' <"$work/all.log" | grep -q "apt-get install pybind11-dev python3-numpy python3-dev python3-pytest python3-pandas" ||
  { echo "require-all: the failure does not name the packages:"; cat "$work/all.log"; exit 1; }
cmake -S "$src" -B "$work/some" -DKWOLAN_PYTHON_EXECUTABLE=/nonexistent/python3 >"$work/some.log" 2>&1 ||
  { echo "require-all: without the option the configure step failed:"; tail "$work/some.log"; exit 1; }
grep -q "Python module kwolan not built" "$work/some.log" || { echo "require-all: no status line"; exit 1; }
echo "require-all: the configure step names what is missing"
