#!/usr/bin/env bash
# Quick checks of the source tree, run by CI before the build:
#  - every C++ file is formatted as .clang-format says;
#  - every folder under src/ includes only from the layers it may use
#    (ARCHITECTURE.md draws them), and no core folder includes a window
#    header (Qt Widgets, Gui or Charts);
#  - the tests, benches and fuzz targets keep to the layers too:
#      tests/<layer>/  what src/<layer>/ may use, and the simulated gauge
#                      (sim); tests/e2e/ drives the whole program, so what
#                      the main window (app) may use; the window tests in
#                      tests/{ui,windows,app} are the layers of those names;
#      tests/*.h       the shared helpers, which every test folder may
#                      include (by a relative path): the core layers and sim;
#      bench/, fuzz/   the core layers and sim; a bench that also measures
#                      the chart or the report (window_benches below, linked
#                      with the windows in CMakeLists.txt) report and ui too;
#  - every source file of src/ begins with a comment that says what it is
#    for (a header right after its #pragma once), and every .cpp there is
#    under 600 lines (a longer one holds more than one thing: split it);
#  - the program builds for Windows too: POSIX headers and calls appear only
#    in files named for their platform (Name_posix.cpp) and in the
#    pseudo-terminal of the simulator (src/sim/Pty.*);
#  - the English translation is current with the sources (lupdate would
#    change nothing) and has no unfinished text.
# Exits non-zero and names each offence.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
if command -v clang-format > /dev/null; then
  unformatted=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" > /dev/null 2>&1 || unformatted+=("$f")
  done
  if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check.sh: not formatted (run clang-format -i on them):"
    printf '  %s\n' "${unformatted[@]}"
    status=1
  fi
else
  echo "check.sh: clang-format not found; format not checked"
fi

# The first lines and the size of every source file of src/.
max_lines=600
for f in $(find src -name '*.cpp' -o -name '*.h' | sort); do
  first=$(sed -n 1p "$f")
  [[ $f == *.h && $first == "#pragma once" ]] && first=$(sed -n 2p "$f")
  if [[ ! $first =~ ^[[:space:]]*(//|/\*) ]]; then
    echo "check.sh: $f does not begin with a comment that says what it is for"
    status=1
  fi
  if [[ $f == *.cpp ]]; then
    lines=$(wc -l < "$f")
    if [ "$lines" -ge $max_lines ]; then
      echo "check.sh: $f has $lines lines; a .cpp in src/ stays under $max_lines: split it by what its parts do"
      status=1
    fi
  fi
done

# folder -> the folders it may include from (itself included).
declare -A allowed=(
  [base]="base"
  [config]="base config"
  [device]="base device"
  [convert]="base convert"
  [analysis]="base convert analysis"
  [calibration]="base config convert analysis calibration"
  [export]="base export"
  [archive]="base convert analysis calibration export archive"
  [download]="base device convert analysis calibration archive download"
  [live]="base device convert analysis calibration archive download live"
  [report]="base device convert analysis calibration export archive download report"
  [ui]="base config device convert analysis calibration export archive download live report ui"
  [windows]="base config device convert analysis calibration export archive download live report ui windows"
  [app]="base config device convert analysis calibration export archive download live report ui windows app"
  [cli]="base config device convert analysis calibration export archive download live report cli"
  [sim]="base device sim"
)
# The core layers (below the line in ARCHITECTURE.md's picture: no Gui).
core="base config device convert analysis calibration export archive download live"
# The folders that show nothing: no window header (report draws with Qt Gui).
windowless="$core report cli sim"

# Every include of a project header ("layer/Name.h") in the files that
# reaches a layer not in may; who names the includer in the message.
check_includes() {
  local who=$1 may=$2
  shift 2
  local line file inc
  while IFS= read -r line; do
    file=${line%%:*}
    inc=$(sed -E 's/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+)\/.*/\1/' <<< "$line")
    if [[ " $may " != *" $inc "* ]]; then
      echo "check.sh: $file includes from $inc/, which $who may not use"
      status=1
    fi
  done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$@" 2>/dev/null)
}

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]+x}" ]; then
    echo "check.sh: src/$folder is not a known layer: add it to scripts/check.sh and ARCHITECTURE.md"
    status=1
    continue
  fi
  check_includes "$folder/" "${allowed[$folder]}" "$dir"*.cpp "$dir"*.h
  if [[ " $windowless " == *" $folder "* ]]; then
    # The report layer draws with Qt Gui (painter, PDF writer) but shows nothing.
    pattern='^#include <(QtWidgets|QtCharts|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QPushButton|QLabel|QChart)'
    [ "$folder" != report ] && pattern='^#include <(QtWidgets|QtGui|QtCharts|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QPushButton|QLabel|QChart|QPainter|QPixmap|QImage|QColor|QFont|QGuiApplication)'
    if grep -HnE "$pattern" "$dir"*.cpp "$dir"*.h 2>/dev/null; then
      echo "check.sh: src/$folder is a core layer: no window or drawing headers"
      status=1
    fi
  fi
done

for dir in tests/*/; do
  folder=$(basename "$dir")
  [ "$folder" = data ] && continue # files the tests read, no code
  if [ "$folder" = e2e ]; then
    may="${allowed[app]} sim"
  elif [ -n "${allowed[$folder]+x}" ]; then
    may="${allowed[$folder]} sim"
  else
    echo "check.sh: tests/$folder is not a layer's test folder: name it after the layer it tests"
    status=1
    continue
  fi
  check_includes "tests/$folder/" "$may" "$dir"*.cpp "$dir"*.h
done
check_includes "a shared test helper (tests/*.h)" "$core sim" tests/*.h
window_benches="bench_analysis"
for f in bench/*.cpp; do
  name=$(basename "$f" .cpp)
  may="$core sim"
  [[ " $window_benches " == *" $name "* ]] && may="$may report ui"
  check_includes "bench/$name" "$may" "$f"
done
check_includes "a fuzz target" "$core sim" fuzz/*.cpp

posix_headers='unistd|fcntl|termios|pty|pwd|grp|poll|dlfcn|utmp|sys/[a-z_]+'
posix_calls='(^|[^.>[:alnum:]_])(::)?(fsync|fork|execv[pe]?|kill|getuid|geteuid|setuid|posix_openpt|grantpt|unlockpt|ptsname|sigaction|pipe|socketpair)\('
while IFS= read -r hit; do
  file=${hit%%:*}
  case "$file" in
    *_posix.cpp | *_posix.h | src/sim/Pty.cpp | src/sim/Pty.h) ;;
    *)
      echo "check.sh: $hit"
      echo "check.sh:   POSIX code belongs in a file named for its platform (Name_posix.cpp beside a Name_win.cpp)"
      status=1
      ;;
  esac
done < <(grep -rnE "^#include <($posix_headers)\.h>|$posix_calls" src --include='*.cpp' --include='*.h')

# The English translation: lupdate run over the sources into a copy must
# leave it as committed, and every text must have its translation.
ts=translations/yltx_en.ts
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
if [ -x "$lupdate" ]; then
  tmp=$(mktemp -d)
  cp "$ts" "$tmp/yltx_en.ts"
  "$lupdate" -silent -no-obsolete -locations none -extensions cpp,h src -ts "$tmp/yltx_en.ts"
  if ! cmp -s "$ts" "$tmp/yltx_en.ts"; then
    echo "check.sh: $ts is not current with the sources (cmake --build build --target update_translations):"
    diff "$ts" "$tmp/yltx_en.ts" | head -20
    status=1
  fi
  unfinished=$(grep -c 'type="unfinished"' "$tmp/yltx_en.ts" || true)
  if [ "$unfinished" -gt 0 ]; then
    echo "check.sh: $unfinished English text(s) not translated in $ts:"
    grep -B2 'type="unfinished"' "$tmp/yltx_en.ts" | grep '<source>' | head -20
    status=1
  fi
  rm -rf "$tmp"
else
  echo "check.sh: lupdate not found (qt6-l10n-tools); translation not checked"
  status=1
fi

[ $status -eq 0 ] && echo "check.sh: format, first lines, file sizes, layers, platform files and translation in order"
exit $status
