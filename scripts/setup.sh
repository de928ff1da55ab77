#!/usr/bin/env bash
# Installs every Debian package that building, running and testing yltx needs.
# Non-interactive and idempotent: packages already present are not fetched again.
# When another package manager holds apt's or dpkg's lock (an automatic update
# on a fresh machine, a second setup), it waits for it, up to
# YLTX_APT_LOCK_WAIT seconds (default 600), and says so.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n qt6-qpa-plugins
  qt6-l10n-tools qt6-tools-dev
  libxlsxwriter-dev zlib1g-dev
  fonts-wqy-zenhei
  xvfb xauth x11-utils imagemagick socat sqlite3 libsqlite3-dev python3 python3-xlrd poppler-utils
  desktop-file-utils xdg-user-dirs ccache xdotool
  postgresql
  clang libclang-rt-14-dev clang-format clang-tidy
  dpkg-dev fakeroot file lintian librsvg2-bin man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  wait_s=${YLTX_APT_LOCK_WAIT:-600}
  # apt-get install waits for dpkg's lock by itself (DPkg::Lock::Timeout);
  # apt-get update does not wait for the package lists' lock: it is tried
  # again every 5 s while another program holds it.
  waited=0
  while ! out=$($SUDO apt-get -o DPkg::Lock::Timeout="$wait_s" update -q 2>&1); do
    if ! grep -q 'Could not get lock' <<< "$out" || [ "$waited" -ge "$wait_s" ]; then
      printf '%s\n' "$out" >&2
      [ "$waited" -ge "$wait_s" ] && echo "setup.sh: apt's lock was still held after ${waited} s; try again once the other package manager has finished" >&2
      exit 1
    fi
    [ "$waited" -eq 0 ] && echo "setup.sh: another package manager holds apt's lock ($(grep -o 'held by process.*' <<< "$out" | head -n 1)); waiting up to ${wait_s} s"
    sleep 5
    waited=$((waited + 5))
  done
  printf '%s\n' "$out"
  $SUDO apt-get -o DPkg::Lock::Timeout="$wait_s" install -y -q --no-install-recommends "${missing[@]}"
fi
