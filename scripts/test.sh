#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build and an AddressSanitizer + UndefinedBehaviorSanitizer build (both also
# replay every fuzz target's kept corpus and regression inputs). The fuzz
# targets then run for a short fixed budget each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# VANTREL_WERROR=ON stops every build on any warning. CI asks for it (and
# CI=true implies it); elsewhere a warning is only shown, so that the build
# folder scripts/run.sh made is reused as it is.
if [ -n "${VANTREL_WERROR:-}" ]; then
  werror="$VANTREL_WERROR"
elif [ "${CI:-}" = true ]; then
  werror=ON
else
  werror=OFF
fi

# The normal build: what scripts/run.sh has already built is not built again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR="$werror"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" | tee build/ctest-summary.log

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON \
  -DVANTREL_BUILD_BENCH=OFF -DVANTREL_WERROR="$werror"
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Each fuzz target for a short budget from its kept corpus, which stays as it
# is (a long run: scripts/fuzz.sh --minutes N).
VANTREL_WERROR="$werror" bash scripts/fuzz.sh --seconds "${FUZZ_SECONDS:-10}" --no-save
# The run ends on the test summary of the normal build.
tail -n 3 build/ctest-summary.log
