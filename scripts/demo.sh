#!/usr/bin/env bash
# Demo mode: starts the simulated gauge on a pseudo-terminal, points the
# program's 串口号 at it and starts the program; the simulator stops when the
# program ends. Run from the build folder (scripts/run.sh --demo does that).
# Arguments go to the program; set YLTX_SIM_ARGS for the simulator's options
# (e.g. YLTX_SIM_ARGS="--signal --baud 9600").
#
# The simulated gauge's reading follows a pressure programme: steady at 0 kPa
# with a little noise unless YLTX_SIM_ARGS gives --programme, --programme-file
# or --pressure. While the demo runs, a line into its control pipe
# (yltx-sim.control in the build folder, or YLTX_SIM_CONTROL) changes it:
#   echo "ramp 400 10s" > build/yltx-sim.control
set -euo pipefail

[ -x ./yltx-sim ] && [ -x ./yltx ] || { echo "demo.sh: run it from the build folder" >&2; exit 2; }

control=${YLTX_SIM_CONTROL:-$PWD/yltx-sim.control}
programme=()
case " ${YLTX_SIM_ARGS:-} " in
*" --programme "* | *" --programme-file "* | *" --pressure "*) ;;
*) programme=(--programme "set 0; noise 0.02") ;;
esac
out=$(mktemp)
# shellcheck disable=SC2086
./yltx-sim --quiet --control "$control" "${programme[@]}" ${YLTX_SIM_ARGS:-} > "$out" &
sim=$!
backup=""
cleanup() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  rm -f "$out"
  # The real gauge's setting comes back once the demo is over.
  if [ -n "$backup" ]; then mv -f "$backup" sysfile.ini; fi
}
trap cleanup EXIT
trap "exit 143" INT TERM

device=""
for _ in $(seq 1 100); do
  device=$(head -n 1 "$out" 2>/dev/null || true)
  [ -n "$device" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "demo.sh: the simulator did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$device" ] || { echo "demo.sh: the simulator printed no device path" >&2; exit 1; }
echo "demo.sh: simulated gauge on $device"
echo "demo.sh: its pressure follows a programme; change it with a line such as"
echo "demo.sh:   echo \"ramp 400 10s\" > $control     (yltx-sim --help lists the commands)"

# 串口号 in section [系统] of sysfile.ini beside the program.
ini=sysfile.ini
[ -f "$ini" ] || printf '[系统]\n串口号=1\n数据库=bb.db\n' > "$ini"
backup=$(mktemp sysfile.ini.XXXXXX)
cp -p "$ini" "$backup"
if grep -q '^串口号=' "$ini"; then
  sed -i "s|^串口号=.*|串口号=$device|" "$ini"
elif grep -q '^\[系统\]' "$ini"; then
  sed -i "/^\[系统\]/a 串口号=$device" "$ini"
else
  printf '[系统]\n串口号=%s\n' "$device" >> "$ini"
fi

./yltx "$@" || status=$?
exit "${status:-0}"
