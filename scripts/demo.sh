#!/usr/bin/env bash
# Demo mode from the build folder: the program with its own simulated gauge
# (yltx --demo starts yltx-sim on a pseudo-terminal and uses it as the port
# for that run only; nothing is written into sysfile.ini, and the simulator
# ends with the program). scripts/run.sh --demo builds first and does the
# same. Arguments go to the program; set YLTX_SIM_ARGS for the simulator's
# options (e.g. YLTX_SIM_ARGS="--signal --record-count 200").
set -euo pipefail

[ -x ./yltx-sim ] && [ -x ./yltx ] || { echo "demo.sh: run it from the build folder" >&2; exit 2; }
exec ./yltx --demo "$@"
