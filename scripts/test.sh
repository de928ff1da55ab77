#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test. The archive
# tests also run against a throwaway PostgreSQL server (scripts/pgserver.sh),
# started here and stopped at the end, whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Let ccache reuse objects between clones of the project in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

pgdir=""
root=$PWD
stop_server() { if [ -n "$pgdir" ]; then bash "$root/scripts/pgserver.sh" stop "$pgdir"; fi; }
trap stop_server EXIT
trap 'exit 143' INT TERM
server=$(bash scripts/pgserver.sh start)
pgdir=$(head -n 1 <<< "$server")
export YLTX_TEST_PG
YLTX_TEST_PG=$(tail -n 1 <<< "$server")
echo "test.sh: throwaway PostgreSQL server at $YLTX_TEST_PG"

cd build
# Most tests wait on timers and the simulated gauge, not the processor: run
# twice as many as there are cores.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(( $(nproc) * 2 ))" "$@"
