#!/usr/bin/env bash
# Builds yltx and starts it. With --demo, a simulated gauge is started on a
# pseudo-terminal and the program is pointed at it.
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
args=()
for a in "$@"; do
  if [ "$a" = "--demo" ]; then demo=1; else args+=("$a"); fi
done

if [ "$demo" = 1 ]; then
  exec bash "$root/scripts/demo.sh" "${args[@]}"
fi
exec ./yltx "${args[@]}"
