#!/usr/bin/env bash
# The Windows build, tested under Wine: installs the cross compiler and Wine
# when missing, cross-builds the Qt-free layers, vantrel-cli.exe and their
# tests in build-win (cmake/mingw-w64.cmake), starts one Wine prefix there and
# runs the tests in it. Then end to end: the Linux build's vantrel-sim
# (VANTREL_BUILD_DIR, default build) serves a Birch and a Dune N2 on
# pseudo-terminals, Wine's COM5/COM6 are mapped onto them, and vantrel-cli.exe
# poll, get and set must print what the Linux vantrel-cli prints and put the
# same bytes on the line (their --trace files, without the times).
# Prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_build=${VANTREL_BUILD_DIR:-build}
win_build=${VANTREL_WIN_BUILD_DIR:-build-win}
jobs=${VANTREL_JOBS:-2}
if [ -n "${VANTREL_WERROR:-}" ]; then
  werror="$VANTREL_WERROR"
elif [ "${CI:-}" = true ]; then
  werror=ON
else
  werror=OFF
fi
# VANTREL_DEBUG_INFO=OFF (CI) builds without debugger information.
debug_info=-g
[ "${VANTREL_DEBUG_INFO:-ON}" = OFF ] && debug_info=-g0

declare -A took
step_start=$SECONDS
step() {  # step NAME: the time since the last step goes to NAME
  took[$1]=$((SECONDS - step_start))
  step_start=$SECONDS
}

# --- install ---------------------------------------------------------------
bash scripts/install-windows-deps.sh
step install

# --- build -----------------------------------------------------------------
cmake -S . -B "$win_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR="$werror" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug_info -DNDEBUG" >/dev/null
cmake --build "$win_build" -j"$jobs" --target vantrel-cli core_tests device_tests
# The Linux side of the comparison (already built when scripts/test.sh ran).
if [ ! -x "$linux_build/tools/vantrel-sim" ] || [ ! -x "$linux_build/cli/vantrel-cli" ]; then
  [ -f "$linux_build/CMakeCache.txt" ] ||
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$linux_build" -j"$jobs" --target vantrel-sim vantrel-cli
fi
step build

# --- wine ------------------------------------------------------------------
export WINEPREFIX=$root/$win_build/wineprefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
fi
# One server for every program of the run (unless one is up already), ended
# when the run ends.
wineserver -p >/dev/null 2>&1 || true
# Wine's services (the device drivers among them) start with the first
# program and outlive it: started here, they hold no test's output open.
wine cmd /c exit >/dev/null 2>&1 </dev/null
work=$(mktemp -d)
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
step wine

# --- tests -----------------------------------------------------------------
sim=$root/$linux_build/tools/vantrel-sim
cli=$root/$linux_build/cli/vantrel-cli
wcli=$root/$win_build/cli/vantrel-cli.exe

# serve NAME ARGS...: a simulator on a new pseudo-terminal; its path in
# $work/NAME.pty.
serve() {
  local name=$1
  shift
  "$sim" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  sims+=($!)
  for _ in $(seq 100); do
    [ -s "$work/$name.out" ] && break
    sleep 0.05
  done
  head -n 1 "$work/$name.out" >"$work/$name.pty"
  [ -c "$(cat "$work/$name.pty")" ] || { echo "no simulator for $name" >&2; exit 1; }
}
# com N NAME: Wine's COM<N> is the simulator NAME's pseudo-terminal.
com() {
  ln -sfn "$(cat "$work/$2.pty")" "$WINEPREFIX/dosdevices/com$1"
}

# The unit tests; the Win32 line's tests get a port of their own.
serve unit --model scripted
com 7 unit
VANTREL_TEST_PORT=COM7 ctest --test-dir "$win_build" --output-on-failure --timeout 300

# The same commands through both builds, each against a simulator of its own
# in the same starting state: the same output, the same bytes sent and
# replies of the same length. A poll's live values follow the simulators'
# clocks, so there the digits printed are masked.
failed=0
compare() {  # compare settings|live LABEL LINUX-SIM WINDOWS-PORT ARGS...
  local kind=$1 label=$2 lsim=$3 wport=$4
  shift 4
  local l=$work/$label.linux w=$work/$label.windows
  set +e
  "$cli" "$@" --device "$(cat "$work/$lsim.pty")" --trace "$l.trace" >"$l.out" 2>"$l.err"
  echo "exit $?" >>"$l.out"
  wine "$wcli" "$@" --port "$wport" --trace "$(winepath -w "$w.trace")" >"$w.out" 2>"$w.err"
  echo "exit $?" >>"$w.out"
  set -e
  # The Windows console ends lines with CR LF.
  sed -i 's/\r$//' "$w.out" "$w.err"
  python3 scripts/trace-bytes.py "$l.trace" >"$l.bytes"
  python3 scripts/trace-bytes.py "$w.trace" >"$w.bytes"
  # Every reply carries live values (a Birch's reply to "v", a Dune's
  # analog points): the bytes received are compared by their count.
  sed -i '/^<< /s/ [0-9A-F][0-9A-F]/ XX/g' "$l.bytes" "$w.bytes"
  [ "$kind" = live ] && sed -i 's/[0-9]/#/g' "$l.out" "$w.out"
  if diff -u "$l.out" "$w.out" && diff -u "$l.err" "$w.err" && diff -u "$l.bytes" "$w.bytes"; then
    echo "same on Windows: $label"
  else
    echo "DIFFERENT on Windows: $label" >&2
    failed=1
  fi
}
serve birch-linux --model birch
serve birch-windows --model birch
com 5 birch-windows
serve n2-linux --model dune --variant n2
serve n2-windows --model dune --variant n2
com 6 n2-windows
# The journal of each side stays in the run's folder.
export XDG_DATA_HOME=$work/journal-linux
compare live birch-poll birch-linux 5 poll --model birch
compare settings birch-get birch-linux 5 get --model birch
compare settings birch-set birch-linux 5 set --model birch KFactor=2.5 Offset=0.5
compare settings birch-get-after-set birch-linux 5 get --model birch
compare live n2-poll n2-linux 6 poll --model dune --variant n2
compare settings n2-get n2-linux 6 get --model dune --variant n2
compare settings n2-set n2-linux 6 set --model dune --variant n2 KFactor=2.5
compare settings n2-get-after-set n2-linux 6 get --model dune --variant n2
# The Windows-only answers: the report is not in this build, a missing
# port is told as on Linux.
set +e
wine "$wcli" report --model birch --demo >/dev/null 2>"$work/report.err"
report_exit=$?
wine "$wcli" poll --model birch --port 201 >/dev/null 2>"$work/missing.err"
missing_exit=$?
set -e
sed -i 's/\r$//' "$work/report.err" "$work/missing.err"
if [ "$report_exit" -ne 2 ] || ! grep -q "report is built with the user interface only" "$work/report.err"; then
  echo "DIFFERENT on Windows: report (exit $report_exit)" >&2
  cat "$work/report.err" >&2
  failed=1
fi
if [ "$missing_exit" -eq 0 ] ||
  ! printf 'Error Opening COM201:\nNo such file or directory\n' | diff -u - "$work/missing.err"; then
  echo "DIFFERENT on Windows: a missing port (exit $missing_exit)" >&2
  failed=1
fi
step tests

echo "test-windows: install ${took[install]} s, build ${took[build]} s," \
  "wine start ${took[wine]} s, tests ${took[tests]} s"
exit "$failed"
