#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests and for trying the program by
# hand: a new cluster in a temporary folder, listening on a Unix socket in that
# folder and on 127.0.0.1 at a free port, with one superuser `yltx` (no
# password: only this machine can reach it) and a database `yltx`.
#   bash scripts/pgserver.sh start    prints the folder, then the URL of the database
#   bash scripts/pgserver.sh stop DIR stops the server of that folder and removes it
# As root the server runs as the unprivileged user nobody (PostgreSQL refuses
# to run as root).
set -euo pipefail

bindir=${YLTX_PG_BINDIR:-}
if [ -z "$bindir" ]; then
  for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && bindir=$d; done
fi
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] || {
  echo "pgserver.sh: PostgreSQL's initdb not found (install the Debian package postgresql: bash scripts/setup.sh)" >&2
  exit 1
}

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi

stop() {
  local dir=$1
  [ -d "$dir" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 20 stop > /dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
start)
  dir=$(mktemp -d /tmp/yltx-pg.XXXXXX)
  trap 'stop "$dir"' ERR
  chmod 755 "$dir"
  [ ${#as_owner[@]} -gt 0 ] && chown 65534:65534 "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U yltx --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
    > "$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; false; }
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-k $dir -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=50" start > /dev/null ||
    { cat "$dir/server.log" >&2; false; }
  "$bindir/createdb" -h "$dir" -p "$port" -U yltx yltx
  echo "$dir"
  echo "postgresql://yltx@127.0.0.1:$port/yltx"
  ;;
stop)
  [ -n "${2:-}" ] || { echo "usage: pgserver.sh stop DIR" >&2; exit 2; }
  case "$2" in /tmp/yltx-pg.*) stop "$2" ;; *) echo "pgserver.sh: $2 is no folder of this script" >&2; exit 2 ;; esac
  ;;
*)
  echo "usage: pgserver.sh start | stop DIR" >&2
  exit 2
  ;;
esac
