#!/usr/bin/env bash
# Runs clang-tidy over every source file of src/, every layer (.clang-tidy:
# the naming rules, the function size, a few bug-prone patterns), with the
# compile commands of build/ (made by scripts/test.sh); and, on the windows
# and the program-wide parts they share (AppSettings, CurrentArchive), the
# rule that a class keeps its data members private (a struct of plain data,
# without functions, may show them). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-tidy > /dev/null; then
  echo "tidy.sh: clang-tidy not found; skipped"
  exit 0
fi
[ -f build/compile_commands.json ] || { echo "tidy.sh: build/compile_commands.json missing: run scripts/test.sh first"; exit 1; }
jobs=${TIDY_JOBS:-$(nproc)}
# The Windows half of a platform pair is not in this build's compile commands.
mapfile -t files < <(ls src/*/*.cpp | grep -v '_win\.cpp$')
mapfile -t owners < <(ls src/{ui,windows,app}/*.cpp src/config/AppSettings.cpp src/archive/CurrentArchive.cpp |
  grep -v '_win\.cpp$')
tidy() { xargs -n 4 -P "$jobs" clang-tidy -p build --quiet "$@" 2>&1 | grep -E "(warning|error):" | sort -u || true; }
named=$(printf '%s\n' "${files[@]}" | tidy)
private=$(printf '%s\n' "${owners[@]}" | tidy --checks='-*,misc-non-private-member-variables-in-classes' \
  --warnings-as-errors='*' --header-filter='/src/((ui|windows|app)/[^/]*|config/AppSettings|archive/CurrentArchive)\.h$')
out=$(printf '%s\n' "$named" "$private" | sed '/^$/d')
if [ -n "$out" ]; then
  echo "$out"
  echo "tidy.sh: findings above"
  exit 1
fi
echo "tidy.sh: ${#files[@]} files clean (${#owners[@]} of them without public data members)"
