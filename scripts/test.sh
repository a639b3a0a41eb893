#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build and an AddressSanitizer + UndefinedBehaviorSanitizer build (both also
# replay every fuzz target's kept corpus and regression inputs). The fuzz
# targets then run for a short fixed budget each. With
# VANTREL_WINDOWS_TESTS=ON (CI sets it) the Windows build follows, tested
# under Wine (scripts/test-windows.sh); its compiler and Wine are installed
# while the Linux builds run.
#
# The tests that wait on a simulated instrument at line speed (ctest label
# "line": the command-line scripts) hold no core while they wait, so each
# build's line tests run beside the next build, which runs at a lower
# priority so that it cannot slow their exchanges.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
windows_install_pid=
windows_install_log=$(mktemp)
if [ "${VANTREL_WINDOWS_TESTS:-OFF}" = ON ]; then
  bash scripts/install-windows-deps.sh >"$windows_install_log" 2>&1 &
  windows_install_pid=$!
fi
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
# VANTREL_DEBUG_INFO=OFF (CI sets it) builds the normal tree without
# debugger information: the same optimised code in about half the time. The
# sanitizer tree always keeps line tables only, which is what its reports
# print; neither changes the code the tests run.
debug_info=-g
[ "${VANTREL_DEBUG_INFO:-ON}" = OFF ] && debug_info=-g0
sanitizer_env=(ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

# A fresh build folder learns which tests are long from tests/slow-tests.txt,
# so that ctest starts them first.
seed_test_costs() {
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    grep -v '^#' tests/slow-tests.txt >"$costs"
  fi
}

# Line tests of a build folder, in the background; `finish_line_tests`
# waits for them, prints their log and fails the run when they failed.
line_pid=
line_log=
start_line_tests() {
  line_log="$1/ctest-line.log"
  env "${@:2}" ctest --test-dir "$1" -L line --output-on-failure -j4 >"$line_log" 2>&1 &
  line_pid=$!
}
finish_line_tests() {
  local status=0
  wait "$line_pid" || status=$?
  line_pid=
  cat "$line_log"
  return $status
}
trap '[ -z "$line_pid" ] || kill "$line_pid" 2>/dev/null || true' EXIT

# The normal build: what scripts/run.sh has already built is not built again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR="$werror" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug_info -DNDEBUG"
cmake --build build -j"$jobs"
seed_test_costs build
ctest --test-dir build -LE line --output-on-failure -j"$jobs" | tee build/ctest-summary.log
start_line_tests build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF -DVANTREL_WERROR="$werror" \
  -DVANTREL_PRECOMPILED_HEADERS=ON
nice -n 15 cmake --build build-asan -j"$jobs"
finish_line_tests
tail -n 3 "$line_log" >>build/ctest-summary.log
seed_test_costs build-asan
env "${sanitizer_env[@]}" ctest --test-dir build-asan -LE line --output-on-failure -j"$jobs"
start_line_tests build-asan "${sanitizer_env[@]}"

# Each fuzz target for a short budget from its kept corpus, which stays as it
# is (a long run: scripts/fuzz.sh --minutes N).
VANTREL_WERROR="$werror" nice -n 15 bash scripts/fuzz.sh --seconds "${FUZZ_SECONDS:-10}" --no-save
if [ -n "$windows_install_pid" ]; then
  windows_status=0
  wait "$windows_install_pid" || windows_status=$?
  cat "$windows_install_log"
  [ $windows_status -eq 0 ] || exit $windows_status
  VANTREL_WERROR="$werror" nice -n 15 bash scripts/test-windows.sh
fi
finish_line_tests
# The run ends on the test summaries of the normal build.
tail -n 6 build/ctest-summary.log
