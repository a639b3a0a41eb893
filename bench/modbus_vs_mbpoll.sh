#!/usr/bin/env bash
# One Modbus RTU pass (44 holding registers from slave 1) side by side:
# vantrel's client (bench_modbus_readback --device) and mbpoll, against the
# same pymodbus slave on a socat pty pair, N passes each.
#
#   bench/modbus_vs_mbpoll.sh BUILD_DIR [N]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [N]}
n=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
cleanup() {
  [[ -n ${slave:-} ]] && kill "$slave" 2>/dev/null || true
  [[ -n ${pair:-} ]] && kill "$pair" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
socat pty,rawer,link="$tmp/slave" pty,rawer,link="$tmp/master" 2>/dev/null &
pair=$!
for _ in $(seq 50); do [[ -e $tmp/master ]] && break; sleep 0.1; done
/usr/bin/python3 "$here/../tests/cli/modbus_slave.py" "$tmp/slave" rtu >"$tmp/slave.log" 2>&1 &
slave=$!
for _ in $(seq 100); do grep -q serving "$tmp/slave.log" && break; sleep 0.1; done

"$build/bench/bench_modbus_readback" --device "$tmp/master" --passes "$n"
# A process a pass, as mbpoll runs below.
start=$(date +%s%N)
for _ in $(seq "$n"); do
  "$build/bench/bench_modbus_readback" --device "$tmp/master" --passes 1 >/dev/null
done
end=$(date +%s%N)
echo "vantrel: $n passes, $(( (end - start) / n / 1000 )) us a pass (a process each)"
start=$(date +%s%N)
for _ in $(seq "$n"); do
  mbpoll -m rtu -a 1 -r 1 -c 44 -t 4 -b 9600 -P none -1 -q "$tmp/master" >/dev/null
done
end=$(date +%s%N)
echo "mbpoll: $n passes, $(( (end - start) / n / 1000 )) us a pass (a process each)"

# The exchange alone, without process start and port opening (vantrel's Open
# pulses DTR for 20 ms): from the request's write to the last read of the
# reply, as strace sees it.
if command -v strace >/dev/null; then
  exchange() {
    strace -ttt -e trace=write,read "$@" 2>&1 >/dev/null | awk '
      /^[0-9.]+ write\(3,/ && !w { w = $1 }
      /^[0-9.]+ read\(3,/ { r = $1 }
      END { printf "%.2f", (r - w) * 1000 }'
  }
  for _ in 1 2 3 4 5; do
    echo "request to reply: vantrel $(exchange "$build/bench/bench_modbus_readback" \
      --device "$tmp/master" --passes 1) ms, mbpoll $(exchange mbpoll -m rtu -a 1 -r 1 -c 44 \
      -t 4 -b 9600 -P none -1 -q "$tmp/master") ms"
  done
fi
