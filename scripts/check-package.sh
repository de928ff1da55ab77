#!/usr/bin/env bash
# Checks a built yltx package (scripts/package.sh makes it):
#  - lintian finds no error; the menu entry passes desktop-file-validate;
#  - unpacked into a temporary root, yltx-cli --version runs and prints the
#    package's version;
#  - yltx started there with a fresh home (under Xvfb) makes its
#    configuration and archive in the XDG folders and shows its main window;
#  - without a gauge, that first start offers the simulated gauge: taken
#    (keys sent as a user presses them), the program runs the packaged
#    yltx-sim, connects to it (F5) and downloads from it (F6) into its
#    archive, writes nothing of the demo into its configuration, and takes
#    the simulator with it when it ends.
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

# The id of the first window titled $1 that is not $2, once it shows on the
# screen (up to 30 s).
window() {
  local id
  for _ in $(seq 150); do
    for id in $(xdotool search --name "^$1\$" 2> /dev/null); do
      [ "$id" != "${2:-}" ] && xwininfo -id "$id" 2> /dev/null | grep -q IsViewable && { echo "$id"; return 0; }
    done
    kill -0 "$app_pid" 2> /dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Presses key $2 in window $1, as a user at the keyboard would.
press() { xdotool windowfocus --sync "$1" && xdotool key "$2"; }

# An English locale: the window's title is the English one compiled into the program.
# No USB or Bluetooth adapter here means no gauge: the first start offers the
# simulated gauge. With one, the demo is asked for instead.
demo_args=()
if compgen -G '/dev/ttyUSB*' > /dev/null || compgen -G '/dev/ttyACM*' > /dev/null || compgen -G '/dev/rfcomm*' > /dev/null; then
  demo_args=(--demo)
  echo "check-package: a serial adapter is present: the demo is started with --demo instead of offered"
fi
LC_ALL=C.UTF-8 LANG=C.UTF-8 "$work/root/usr/bin/yltx" "${demo_args[@]}" > "$work/yltx.log" 2>&1 &
app_pid=$!
if [ ${#demo_args[@]} = 0 ]; then
  offer=$(window "System message") || { cat "$work/yltx.log"; fail "the first start did not offer the simulated gauge"; }
  press "$offer" Return # its default: Try the simulated gauge
fi
main=$(window "Pressure gauge communication") || { cat "$work/yltx.log"; fail "yltx did not show its main window"; }
echo "check-package: the main window shows"
said=$(grep -o 'yltx: demo: simulated gauge (yltx-sim, process [0-9]*) on [^ ]*' "$work/yltx.log" || true)
[ -n "$said" ] || { cat "$work/yltx.log"; fail "the demo did not start its simulated gauge"; }
sim_pid=$(sed 's/.*process \([0-9]*\)).*/\1/' <<< "$said")
sim_device=${said##* }
[ "$(readlink -f "/proc/$sim_pid/exe")" = "$work/root/usr/bin/yltx-sim" ] ||
  fail "the demo's simulator is not the packaged one: $(readlink -f "/proc/$sim_pid/exe")"
echo "check-package: the packaged yltx-sim runs on $sim_device"

# 联机 (F5), its notice; 数据下载 (F6), 开始下载 (the user's word: no question after it), the end.
press "$main" F5
box=$(window "Information") || fail "联机 told nothing"
press "$box" Return
press "$main" F6
dialog=$(window "Download") || { cat "$work/yltx.log"; fail "数据下载 did not open its dialog (the gauge did not answer 联机?)"; }
press "$dialog" Return
done_box=$(window "Information" "$box") || fail "the download told no end"
if [ -n "${YLTX_PACKAGE_SCREENSHOT:-}" ]; then
  import -display "$display" -window root "$YLTX_PACKAGE_SCREENSHOT"
fi
press "$done_box" Return
kill "$app_pid" 2> /dev/null || true
wait "$app_pid" 2> /dev/null || true
app_pid=""
for _ in $(seq 50); do
  [ -e "/proc/$sim_pid" ] && [ "$(cut -d' ' -f3 "/proc/$sim_pid/stat" 2> /dev/null)" != Z ] || break
  sleep 0.2
done
[ -e "/proc/$sim_pid" ] && [ "$(cut -d' ' -f3 "/proc/$sim_pid/stat" 2> /dev/null)" != Z ] &&
  fail "the simulator (process $sim_pid) outlived the program"

config="$home/.config/yltx/sysfile.ini"
archive="$home/.local/share/yltx/bb.db"
[ -f "$config" ] || fail "no configuration at $config"
[ -f "$archive" ] || fail "no archive at $archive"
tr -d '\r' < "$config" | grep -qx "数据库=$archive" || fail "the configuration does not name $archive: $(cat "$config")"
tr -d '\r' < "$config" | grep -qx "串口号=1" || fail "the demo changed 串口号: $(cat "$config")"
grep -q "$sim_device" "$config" && fail "the demo's port was written into the configuration: $(cat "$config")"
[ "$(sqlite3 "$archive" "select count(*) from sqlite_master where name in ('main','sub')")" = 2 ] ||
  fail "the archive at $archive has not the two tables"
# The simulator's generated records: 20 readings in one download.
[ "$(sqlite3 "$archive" "select count(*) || ' ' || (select count(*) from sub) from main")" = "1 20" ] ||
  fail "the archive does not hold the demo's download of 20 readings: $(sqlite3 "$archive" "select id, (select count(*) from sub where fid = main.id) from main")"
# Nothing was written beside the installed program.
[ -z "$(find "$work/root" -newer "$deb" -name 'sysfile.ini' -o -newer "$deb" -name 'bb.db')" ] ||
  fail "the installed program wrote beside itself"
echo "check-package: first start made $config and $archive, showed the main window, ran the demo and downloaded 20 readings from the packaged simulator"
echo "check-package: all checks passed"
