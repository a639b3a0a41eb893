#!/usr/bin/env bash
# Soak run: the main window polls an energy meter (vantrel-sim) on a
# pseudo-terminal for MINUTES with the Traffic Monitor and Trend panes open,
# while the simulator goes silent, garbles, refuses, cuts and scrambles its
# replies and its pseudo-terminal vanishes and comes back between phases.
# Samples every 10 s go to standard output; the LAST line holds the figures
# as key=value pairs (result=pass|fail first). Exit 0 when every figure is
# within its threshold.
#
#   bench/soak.sh MINUTES [vantrel-soak options...]
#
# Uses build/ or the build folder named by VANTREL_BUILD_DIR. Runs offscreen
# unless QT_QPA_PLATFORM says otherwise; settings go to a scratch HOME.
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ || $1 -lt 1 ]]; then
    echo "usage: $0 MINUTES [vantrel-soak options...]" >&2
    exit 2
fi
minutes=$1
shift

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
harness=$build/bench/vantrel-soak
sim=$build/tools/vantrel-sim
for program in "$harness" "$sim"; do
    if [[ ! -x $program ]]; then
        echo "soak: $program is missing; build it first (cmake --build $build)" >&2
        exit 2
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-soak.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"

# A long run changes the fault every 2.5 minutes (the pseudo-terminal goes
# and comes back each time) and judges memory after 10 minutes of warm-up; a
# short one every 10 seconds after 20 seconds.
#
# The Traffic Monitor keeps its last TrafficExchanges exchanges: memory grows
# until that ring is full (an energy meter's poll arrives in some 500 reads,
# about 40 KiB in the log and the pane; 500 exchanges take more than an hour
# to fill here). A long run keeps 25, so the ring is full within the warm-up
# and the slope after it tells a leak from a ring still filling; the pane's
# own cost per line does not depend on the ring's size (its tests).
ring=()
if ((minutes >= 10)); then
    phase=150 warmup=600
    ring=(--traffic-exchanges 25)
else
    phase=10 warmup=20
fi

status=0
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config \
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    "$harness" --sim "$sim" --link "$scratch/vantrel-soak-port" \
    --sim-log "$scratch/sim.log" --seconds $((minutes * 60)) \
    --phase-seconds "$phase" --warmup-seconds "$warmup" "${ring[@]}" "$@" || status=$?
if ((status == 2)) && [[ -s $scratch/sim.log ]]; then
    sed 's/^/soak: /' "$scratch/sim.log" >&2
fi
exit $status
