#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the naming rules and a few bug-prone patterns)
# over the core layers' sources, with the compile commands of build/ (made by
# scripts/test.sh). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-tidy > /dev/null; then
  echo "tidy.sh: clang-tidy not found; skipped"
  exit 0
fi
[ -f build/compile_commands.json ] || { echo "tidy.sh: build/compile_commands.json missing: run scripts/test.sh first"; exit 1; }
# The Windows half of a platform pair is not in this build's compile commands.
mapfile -t files < <(ls src/{base,config,device,convert,calibration,export,archive,download,live,report,sim,cli}/*.cpp 2>/dev/null |
  grep -v '_win\.cpp$')
out=$(printf '%s\n' "${files[@]}" | xargs -n 4 -P "$(nproc)" clang-tidy -p build --quiet 2>&1 | grep -E "(warning|error):" | sort -u || true)
if [ -n "$out" ]; then
  echo "$out"
  echo "tidy.sh: findings above"
  exit 1
fi
echo "tidy.sh: ${#files[@]} files clean"
