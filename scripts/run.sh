#!/usr/bin/env bash
# Builds yltx and starts it. With --demo, a simulated gauge is started on a
# pseudo-terminal and the program is pointed at it. With --demo-server, a
# throwaway PostgreSQL server (scripts/pgserver.sh) holds the archive while
# the program runs (数据库 points at it meanwhile); both can be given. The
# server and everything in it are gone when the program ends.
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

if [ "$demo_server" = 1 ]; then
  pgdir=""
  ini_backup=""
  cleanup_server() {
    if [ -n "$ini_backup" ]; then mv -f "$ini_backup" sysfile.ini; fi
    if [ -n "$pgdir" ]; then bash "$root/scripts/pgserver.sh" stop "$pgdir"; fi
  }
  trap cleanup_server EXIT
  trap 'exit 143' INT TERM
  server=$(bash "$root/scripts/pgserver.sh" start)
  pgdir=$(head -n 1 <<< "$server")
  url=$(tail -n 1 <<< "$server")
  ./yltx-cli init-archive "$url"
  echo "run.sh: throwaway archive server at $url (try: build/yltx-cli --db $url list)"
  ini_backup=$(mktemp sysfile.ini.XXXXXX)
  cp -p sysfile.ini "$ini_backup"
  sed -i "s|^数据库=.*|数据库=$url|" sysfile.ini
  grep -q '^数据库=' sysfile.ini || sed -i "/^\[系统\]/a 数据库=$url" sysfile.ini
  status=0
  if [ "$demo" = 1 ]; then
    bash "$root/scripts/demo.sh" "${args[@]}" || status=$?
  else
    ./yltx "${args[@]}" || status=$?
  fi
  exit "$status"
fi

if [ "$demo" = 1 ]; then
  exec bash "$root/scripts/demo.sh" "${args[@]}"
fi
exec ./yltx "${args[@]}"
