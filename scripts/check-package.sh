#!/usr/bin/env bash
# Checks a built yltx package (scripts/package.sh makes it):
#  - lintian finds no error; the menu entry passes desktop-file-validate;
#  - unpacked into a temporary root, yltx-cli --version runs and prints the
#    package's version;
#  - yltx started there with a fresh home (under Xvfb) makes its
#    configuration and archive in the XDG folders and shows its main window.
# Exits non-zero and says which check failed.
set -euo pipefail
deb=${1:?usage: check-package.sh PACKAGE.deb}
deb=$(readlink -f "$deb")
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
echo "check-package: $(dpkg-deb -f "$deb" Package) $version"
echo "check-package: Depends: $(dpkg-deb -f "$deb" Depends)"

# lintian: errors fail the check; warnings are shown.
lintian --fail-on error --no-tag-display-limit "$deb" || fail "lintian reports errors (above)"

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/yltx usr/bin/yltx-cli usr/bin/yltx-sim usr/share/applications/yltx.desktop \
  usr/share/icons/hicolor/scalable/apps/yltx.svg usr/share/icons/hicolor/16x16/apps/yltx.png \
  usr/share/icons/hicolor/256x256/apps/yltx.png usr/share/man/man1/yltx-cli.1.gz usr/share/doc/yltx/copyright; do
  [ -e "$work/root/$f" ] || fail "$f is not in the package"
done
desktop-file-validate "$work/root/usr/share/applications/yltx.desktop" || fail "the menu entry is not valid"
man --warnings -l "$work/root/usr/share/man/man1/yltx-cli.1.gz" > /dev/null 2> "$work/man.err" || true
[ -s "$work/man.err" ] && { cat "$work/man.err"; fail "the manual page has warnings"; }

out=$("$work/root/usr/bin/yltx-cli" --version) || fail "yltx-cli --version failed"
[ "$out" = "yltx-cli $version" ] || fail "yltx-cli --version printed '$out', not 'yltx-cli $version'"
echo "check-package: $out"

# A first start with a home of its own: nothing there yet.
home="$work/home"
mkdir -p "$home"
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
# The command-line tool before any first start: the archive it names is the
# installed one, and only a download would make it.
out=$("$work/root/usr/bin/yltx-cli" list 2>&1) && fail "yltx-cli list succeeded with no archive: $out"
[ "$out" = "no archive at $home/.local/share/yltx/bb.db (download creates one; --db names another file)" ] ||
  fail "yltx-cli list said: $out"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
trap 'cleanup; kill $xvfb_pid 2> /dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
# An English locale: the window's title is the English one compiled into the program.
LC_ALL=C.UTF-8 LANG=C.UTF-8 "$work/root/usr/bin/yltx" > "$work/yltx.log" 2>&1 &
app_pid=$!
shown=""
for _ in $(seq 150); do
  if xwininfo -root -tree 2> /dev/null | grep -q '"Pressure gauge communication"'; then
    shown=yes
    break
  fi
  kill -0 "$app_pid" 2> /dev/null || break
  sleep 0.2
done
if [ -n "${YLTX_PACKAGE_SCREENSHOT:-}" ] && [ -n "$shown" ]; then
  sleep 1
  import -display "$display" -window root "$YLTX_PACKAGE_SCREENSHOT"
fi
kill "$app_pid" 2> /dev/null || true
wait "$app_pid" 2> /dev/null || true
app_pid=""
[ -n "$shown" ] || { cat "$work/yltx.log"; fail "yltx did not show its main window"; }
config="$home/.config/yltx/sysfile.ini"
archive="$home/.local/share/yltx/bb.db"
[ -f "$config" ] || fail "no configuration at $config"
[ -f "$archive" ] || fail "no archive at $archive"
tr -d '\r' < "$config" | grep -qx "数据库=$archive" || fail "the configuration does not name $archive: $(cat "$config")"
[ "$(sqlite3 "$archive" "select count(*) from sqlite_master where name in ('main','sub')")" = 2 ] ||
  fail "the archive at $archive has not the two tables"
# Nothing was written beside the installed program.
[ -z "$(find "$work/root" -newer "$deb" -name 'sysfile.ini' -o -newer "$deb" -name 'bb.db')" ] ||
  fail "the installed program wrote beside itself"
echo "check-package: first start made $config and $archive and showed the main window"
echo "check-package: all checks passed"
