#!/usr/bin/env bash
# Installs what is missing, builds Vantrel and starts it. With no arguments the
# program runs on its built-in simulator (demo mode); pass --port N or
# --device PATH to use a real instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the window and the guides its Help menu opens; scripts/test.sh builds
# the tests, benchmarks and the other programs in the same folder (the test
# cmake.run_targets reads the targets from the build line below).
if [ -x build/vantrel ]; then
  echo "Bringing the build of the window up to date."
else
  echo "Building the window and its user guides the first time: about 5 minutes on two cores."
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel guides
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--demo)
# Without a display the program says how to run it (xvfb-run or VNC).
exec build/vantrel "${args[@]}"
