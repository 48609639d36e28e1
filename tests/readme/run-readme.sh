#!/usr/bin/env bash
# The README's commands, run as a reader runs them.
#
# Clones the committed HEAD of the source tree into a temporary directory and
# runs there, in one bash session (so a `cd` holds for the commands after it),
# every command of the README that a reader is told to run, in the README's
# order and as written, and every Python example. It stops at the first
# command that fails and says in one line which README line that command is
# on.
#
# With --built BUILD_DIR the clone's `build` is that build tree, already
# built (as the README's test command leaves it, and as ctest runs this
# script): the commands marked for a fresh machine (the two commands at the
# top, which set up, build and run the tests) are not run again; every other
# command and example is. Without it the clone builds for itself, the two
# commands at the top included.
#
# Which blocks are commands: an indented code block directly after a line
# `<!-- command -->` (an HTML comment, invisible when rendered), or after
# `<!-- command: fresh machine -->` for the commands that set up and build.
# A fenced ```python block directly after `<!-- python -->` is run as one
# script by /usr/bin/python3 with the module of the build tree. Within a
# command block:
#   - each line is one command; a line ending in `\` goes on to the next one,
#     and a here-document (`<<'EOF'` ... `EOF`) belongs to the command that
#     opens it;
#   - when some lines start with `$ `, only those are commands (the prompt is
#     dropped) and the other lines are the output shown;
#   - the block ends at its first empty line (outside a here-document): the
#     output printed after an empty line below a command is not run;
#   - empty lines and lines starting with `#` are skipped.
# Left unmarked, so not run: blocks that are file contents (reaction files,
# the database record with its ruler), console output, synopses with
# placeholders (`kwolan diagram --phases A,B,C [...]`, the dialog questions),
# and what a fresh clone cannot have or must not do: `cmake --install build` (writes to the system
# prefix, needs root) and `export PYTHONPATH=<prefix>/...` (a placeholder of an
# installed prefix). Commands quoted inside prose are not run either unless the
# README also gives them as a marked block.
#
# The README's second command runs `ctest`, which would run this test again in
# the clone: the session exports KWOLAN_README_TEST=1, and with it set this
# script exits at once with 77 (reported by CTest as skipped).
#
# Usage: run-readme.sh [--built BUILD_DIR] [SOURCE_DIR]
#        (SOURCE_DIR: the tree holding this script by default)
# KWOLAN_README_KEEP=1 keeps the temporary directory; it is kept anyway when a
# command fails, and its path is printed.

if [ -n "${KWOLAN_README_TEST:-}" ]; then
  echo "readme_commands: skipped (already inside a run of the README's commands)"
  exit 77
fi

built=""
if [ "${1:-}" = --built ]; then
  built=$(cd "${2:?--built needs a build directory}" && pwd) || exit 1
  shift 2
fi
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
src=$(cd "$src" && pwd) || { echo "readme_commands: no source directory $1" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kwolan-readme.XXXXXX") || exit 1
clone=$work/kwolan
log=$work/session.log

if ! git clone -q "$src" "$clone" >"$work/clone.log" 2>&1; then
  echo "readme_commands: git clone of $src failed: $(tail -n 1 "$work/clone.log")" >&2
  exit 1
fi
if ! git -C "$src" diff --quiet HEAD -- README.md 2>/dev/null; then
  echo "readme_commands: note: README.md has changes not committed; the committed one is run"
fi

if [ -n "$built" ]; then
  ln -s "$built" "$clone/build"
fi
readme=$clone/README.md
session=$work/session.sh

# The session script: each command, then a check of its status that reports
# the README line on descriptor 3 and ends the session.
if ! awk '
function emit(line, text) {
  ncmd++
  printf "printf \"\\n===== README.md line %d =====\\n\"\n", line
  printf "sed -n %dp \"$__kw_readme\" | sed \"s/^    //\"\n", line
  printf "__kw_t=$SECONDS\n"
  printf "%s\n", text
  printf "__kw_s=$?; [ \"$__kw_s\" -eq 0 ] || { echo \"%d $__kw_s\" >&3; exit 1; }\n", line
  printf "echo \"(README.md line %d: $((SECONDS - __kw_t)) s)\" >&4\n", line
}
function body(k) { return substr(L[k], 5) }
function python(i,   m, text) {
  if (L[i + 1] !~ /^```python[ \t]*$/) {
    printf "README.md line %d: the python marker is not followed by a ```python block\n", i > "/dev/stderr"
    bad = 1
    return
  }
  text = ""
  for (m = i + 2; m <= NR && L[m] !~ /^```[ \t]*$/; m++) text = text L[m] "\n"
  ncmd++
  printf "printf \"\\n===== README.md line %d (Python) =====\\n\"\n", i + 1
  printf "PYTHONPATH=build/src/python/module /usr/bin/python3 - <<'\''__KW_PYTHON_EOF'\''\n%s__KW_PYTHON_EOF\n", text
  printf "__kw_s=$?; [ \"$__kw_s\" -eq 0 ] || { echo \"%d $__kw_s\" >&3; exit 1; }\n", i + 1
}
{ L[NR] = $0 }
END {
  print "unset KWOLAN_LIB MAKEFLAGS MFLAGS MAKELEVEL"
  print "export KWOLAN_README_TEST=1"
  for (i = 1; i <= NR; i++) {
    if (L[i] ~ /^<!-- python -->[ \t]*$/) { python(i); continue }
    if (L[i] ~ /^```python/ && L[i - 1] !~ /^<!-- python -->[ \t]*$/) {
      printf "README.md line %d: a Python example without <!-- python --> before it (every one is run)\n", i > "/dev/stderr"
      bad = 1
    }
    if (L[i] ~ /^<!-- command: fresh machine -->[ \t]*$/) {
      if (built != "") continue
    } else if (L[i] !~ /^<!-- command -->[ \t]*$/) continue
    if (L[i + 1] !~ /^    [^ ]/ && L[i + 1] !~ /^     /) {
      printf "README.md line %d: the command marker is not followed by an indented code block\n", i > "/dev/stderr"
      bad = 1
      continue
    }
    last = i + 1
    while (last + 1 <= NR && L[last + 1] ~ /^    /) last++
    prompt = 0
    for (m = i + 1; m <= last; m++) if (body(m) ~ /^\$ /) prompt = 1
    m = i + 1
    while (m <= last) {
      t = body(m)
      if (t ~ /^[ \t]*$/ || t ~ /^#/) { m++; continue }
      if (prompt) {
        if (t !~ /^\$ /) { m++; continue }
        t = substr(t, 3)
      }
      start = m
      text = t
      while (text ~ /\\$/ && m < last) { m++; text = text "\n" body(m) }
      if (match(text, /<<-?[ \t]*["\047]?[A-Za-z_][A-Za-z_0-9]*["\047]?/)) {
        word = substr(text, RSTART, RLENGTH)
        gsub(/^<<-?[ \t]*|["\047]/, "", word)
        closed = 0
        # the here-document runs to its word, empty lines included
        while (m < NR) {
          m++
          h = (L[m] ~ /^    /) ? body(m) : L[m]
          text = text "\n" h
          if (h == word) { closed = 1; break }
        }
        if (!closed) {
          printf "README.md line %d: the here-document has no line %s\n", start, word > "/dev/stderr"
          bad = 1
        }
        if (m > last) last = m
        while (last + 1 <= NR && L[last + 1] ~ /^    /) last++
      }
      emit(start, text)
      m++
    }
  }
  print "echo \"0 0\" >&3"
  if (ncmd == 0) { print "README.md: no command marked with <!-- command -->" > "/dev/stderr"; bad = 1 }
  exit bad
}' built="$built" "$readme" >"$session"; then
  echo "readme_commands: README.md: bad command markers (see above); kept $work" >&2
  exit 1
fi

ncmd=$(grep -c '^__kw_s=' "$session")
echo "readme_commands: running $ncmd README commands in $clone${built:+ on the build tree $built} (log: $log)"
start=$(date +%s)
(cd "$clone" && __kw_readme=$readme bash --noprofile --norc "$session" 3>"$work/status" 4>"$work/times" </dev/null >"$log" 2>&1)
elapsed=$(( $(date +%s) - start ))

read -r line status <"$work/status" 2>/dev/null
if [ "${line:-}" = 0 ] && [ "${status:-}" = 0 ]; then
  echo "readme_commands: all $ncmd README commands ran in ${elapsed} s"
  [ -n "${KWOLAN_README_KEEP:-}" ] && echo "readme_commands: kept $work" || rm -rf "$work"
  exit 0
fi

echo "----- the last lines of $log -----"
tail -n 60 "$log"
echo "-----"
if [ -z "${line:-}" ]; then
  echo "readme_commands: the session ended before its last command, without a status (kept $work)" >&2
  exit 1
fi
echo "readme_commands: README.md line $line failed with status $status: $(sed -n "${line}p" "$readme" | sed 's/^    //') (kept $work)" >&2
exit 1
