#!/usr/bin/env bash
# Builds yltx and starts it. With --demo, the program starts its own
# simulated gauge (yltx --demo: yltx-sim on a pseudo-terminal, the port for
# that run only). With --demo-server, a throwaway PostgreSQL server
# (scripts/pgserver.sh) holds the archive while the program runs (yltx --db
# URL: the archive for that run only); both can be given. Neither writes
# anything into sysfile.ini, so whatever the user sets meanwhile (the
# language, hold presets, another archive in 数据库设定) stays. The server and
# everything in it are gone when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
# Let ccache reuse objects between clones of the project in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

cd build
# The program reads its configuration and archive from beside the executable.
if [ ! -f sysfile.ini ]; then
  printf '[系统]\n串口号=1\n数据库=bb.db\n' > sysfile.ini
fi
if [ ! -f bb.db ]; then
  sqlite3 bb.db < "$root/src/archive/schema.sql" > /dev/null
fi

demo=0
demo_server=0
args=()
for a in "$@"; do
  case "$a" in
  --demo) demo=1 ;;
  --demo-server) demo_server=1 ;;
  *) args+=("$a") ;;
  esac
done

if [ "$demo" = 1 ]; then
  args=(--demo "${args[@]}")
fi
if [ "$demo_server" = 1 ]; then
  pgdir=""
  cleanup_server() {
    if [ -n "$pgdir" ]; then bash "$root/scripts/pgserver.sh" stop "$pgdir"; fi
  }
  trap cleanup_server EXIT
  trap 'exit 143' INT TERM
  server=$(bash "$root/scripts/pgserver.sh" start)
  pgdir=$(head -n 1 <<< "$server")
  url=$(tail -n 1 <<< "$server")
  ./yltx-cli init-archive "$url"
  echo "run.sh: throwaway archive server at $url (try: build/yltx-cli --db $url list)"
  status=0
  ./yltx --db "$url" "${args[@]}" || status=$?
  exit "$status"
fi
exec ./yltx "${args[@]}"
