#!/usr/bin/env bash
# Runs bench_shared_archive against a throwaway PostgreSQL server (started
# here, stopped at the end whatever happens). Run after a build.
#   bash scripts/bench-server.sh [DOWNLOADS PER_DOWNLOAD]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bench_shared_archive ] || { echo "bench-server.sh: build first (build/bench_shared_archive)" >&2; exit 2; }
pgdir=""
trap '[ -n "$pgdir" ] && bash scripts/pgserver.sh stop "$pgdir"' EXIT
trap 'exit 143' INT TERM
server=$(bash scripts/pgserver.sh start)
pgdir=$(head -n 1 <<< "$server")
build/bench_shared_archive "$(tail -n 1 <<< "$server")" "$@"
