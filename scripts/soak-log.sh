#!/usr/bin/env bash
# A long run of the headless logger against the simulated gauge (by hand, not
# in CI): readings stored against readings expected, the logger's resident
# memory at the start and at the end, and the archive's integrity check.
#   usage: scripts/soak-log.sh [MINUTES] [INTERVAL_S] [WORK_DIR]   (30, 0.1)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
interval=${2:-0.1}
work=${3:-$(mktemp -d)}
mkdir -p "$work"

build/yltx-sim --quiet > "$work/sim.out" 2> "$work/sim.err" &
sim=$!
trap 'kill "$sim" 2> /dev/null || true' EXIT
for _ in $(seq 50); do
  dev=$(head -n1 "$work/sim.out" 2> /dev/null || true)
  [ -n "$dev" ] && break
  sleep 0.1
done
[ -n "$dev" ] || { echo "soak: the simulator did not start"; exit 1; }

rm -f "$work/soak.db" "$work/soak.csv"
start=$(date +%s.%N)
build/yltx-cli --config "$work/none.ini" --port "$dev" --db "$work/soak.db" log \
  --interval "$interval" --duration "${minutes}m" --csv "$work/soak.csv" > "$work/log.out" 2> "$work/log.err" &
cli=$!
: > "$work/rss.txt"
while kill -0 "$cli" 2> /dev/null; do
  rss=$(ps -o rss= -p "$cli" 2> /dev/null | tr -d ' ' || true)
  [ -n "$rss" ] && echo "$(date +%s) $rss" >> "$work/rss.txt"
  sleep 10
done
wait "$cli" && code=0 || code=$?
end=$(date +%s.%N)

# The first sample once the logger runs (10 s in) and the last one.
rss_start=$(sed -n 2p "$work/rss.txt" | cut -d' ' -f2)
rss_end=$(tail -n1 "$work/rss.txt" | cut -d' ' -f2)
stored=$(sqlite3 "$work/soak.db" "select count(*) from sub")
csv_lines=$(($(wc -l < "$work/soak.csv") - 1))
integrity=$(sqlite3 "$work/soak.db" "PRAGMA integrity_check")
expected=$(awk -v m="$minutes" -v i="$interval" 'BEGIN { printf "%d", m * 60 / i + 1 }')
echo "soak: $minutes min at $interval s, exit code $code, wall time $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s"
echo "soak: readings stored $stored, expected $expected (one per tick), CSV lines $csv_lines"
echo "soak: RSS start ${rss_start} KiB, end ${rss_end} KiB, growth $((rss_end - rss_start)) KiB"
echo "soak: integrity check: $integrity"
echo "soak: summary: $(tail -n2 "$work/log.out" | tr '\n' ' ')"
echo "soak: files in $work"
