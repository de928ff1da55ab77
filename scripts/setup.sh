#!/usr/bin/env bash
# Installs every Debian package that building, running and testing yltx needs.
# Non-interactive and idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n qt6-qpa-plugins
  qt6-l10n-tools qt6-tools-dev
  libxlsxwriter-dev zlib1g-dev
  fonts-wqy-zenhei
  xvfb xauth x11-utils imagemagick socat sqlite3 python3 python3-xlrd poppler-utils
  desktop-file-utils xdg-user-dirs ccache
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
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
