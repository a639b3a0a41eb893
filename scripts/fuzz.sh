#!/usr/bin/env bash
# Fuzzes every target (or the ones named) for a while each, starting from the
# corpora kept in fuzz/corpus/<target>/:
#   scripts/fuzz.sh --minutes N [TARGET...]    a long run; the corpus each
#       target grew is merged into its kept corpus and minimised
#   scripts/fuzz.sh --seconds N --no-save [TARGET...]   a short run (CI) that
#       leaves the kept corpora as they are
# An input that crashes, hangs or leaks goes to fuzz/regressions/<target>/,
# which ctest replays on every build (fuzz.replay.<target>). The last lines
# are a table: runs, executions per second, coverage (edges and features)
# and corpus size per target; the script ends with 1 when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
save=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) seconds=$(( $2 * 60 )); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --no-save) save=0; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

build=${VANTREL_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTREL_BUILD_FUZZ=ON -DVANTREL_BUILD_UI=OFF -DVANTREL_BUILD_TESTS=OFF \
  -DVANTREL_BUILD_BENCH=OFF -DVANTREL_WERROR="${VANTREL_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/fuzz_*; do
    [ -x "$binary" ] && targets+=("$(basename "$binary")")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target's run (and merge after a long one); its table row goes to
# $work/<target>.row and a failure leaves $work/<target>.failed.
fuzz_one() {
  local target=$1
  local binary="$build/fuzz/$target"
  local kept="fuzz/corpus/$target"
  local found="fuzz/regressions/$target"
  local grown="$work/$target"
  local log="$work/$target.log"
  mkdir -p "$kept" "$found" "$grown"
  local status=0
  "$binary" "$grown" "$kept" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$found/" -print_final_stats=1 -close_fd_mask=3 >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    {
      echo "$target FAILED (exit $status); the input is in $found/:"
      grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -n 5 | sed 's/^/  /' || true
    } >"$work/$target.failed"
  fi
  local runs speed cov size
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  if [ $save -eq 1 ] && [ $status -eq 0 ]; then
    local merged="$work/$target.merged"
    mkdir -p "$merged"
    "$binary" -merge=1 "$merged" "$kept" "$grown" -close_fd_mask=3 >"$log.merge" 2>&1
    rm -rf "$kept"
    mv "$merged" "$kept"
  fi
  size=$(find "$kept" -type f | wc -l)
  printf '%-28s %12s %8s/s  %-22s %6s\n' "$target" "${runs:-?}" "${speed:-?}" \
    "${cov:-cov: ?}" "$size" >"$work/$target.row"
}

# Targets run side by side, one a core (VANTREL_FUZZ_JOBS to change): each
# still gets its whole budget, and the run takes the budget times the
# number of targets over the cores.
jobs=${VANTREL_FUZZ_JOBS:-$(nproc)}
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzzing $target for $seconds s"
  fuzz_one "$target" &
  running=$((running + 1))
done
wait || true

failed=0
for target in "${targets[@]}"; do
  if [ -f "$work/$target.failed" ]; then
    failed=1
    cat "$work/$target.failed"
  fi
done
printf '%-28s %12s %10s  %-22s %6s\n' target runs speed coverage corpus
for target in "${targets[@]}"; do
  cat "$work/$target.row" 2>/dev/null || printf '%-28s  (no figures)\n' "$target"
done
exit $failed
