#!/usr/bin/env bash
# Builds the Debian package of yltx (CPack DEB) into build-package/ and checks
# it: lintian with no error, the menu entry valid, and the unpacked programs
# working from a temporary root with a fresh home (configuration and archive
# made under the XDG folders, the main window shown).
#   bash scripts/package.sh           build and check
#   bash scripts/package.sh --no-check build only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DYLTX_INSTALLED_LAYOUT=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON > /dev/null
cmake --build build-package --parallel "$(nproc)" --target yltx yltx-cli yltx-sim icons packaging_docs
# CPack installs the whole project; only the programs are wanted, so the
# package is made from the targets already built (no test is built for it).
(cd build-package && cpack -G DEB > /dev/null)
deb=$(ls -t build-package/yltx_*.deb | head -n 1)
echo "package: $deb"
[ "${1:-}" = "--no-check" ] && exit 0
exec bash "$root/scripts/check-package.sh" "$deb"
