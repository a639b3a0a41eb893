#!/usr/bin/env bash
# Installs what is missing, builds Vantrel and starts it. With no arguments the
# program runs on its built-in simulator (demo mode); pass --port N or
# --device PATH to use a real instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--demo)
# Without a display the program says how to run it (xvfb-run or VNC).
exec build/vantrel "${args[@]}"
