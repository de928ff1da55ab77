#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for the given number of
# seconds (default 60), starting from the seeds in fuzz/corpus. Exits
# non-zero when a target finds a crash. Skipped when clang is not installed.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
if ! command -v clang++ > /dev/null; then
  echo "fuzz.sh: clang++ not found; fuzz runs skipped"
  exit 0
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYLTX_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ > /dev/null
targets=()
for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$work/$t/"
  echo "fuzz.sh: $t for ${seconds} s"
  if ! (cd "$work" && "$root/build-fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$t-" "$work/$t" > "$work/$t.log" 2>&1); then
    echo "fuzz.sh: $t FAILED"; tail -40 "$work/$t.log"
    status=1
  else
    grep -E "^Done|stat::number_of_executed_units" "$work/$t.log" || true
  fi
done
exit $status
