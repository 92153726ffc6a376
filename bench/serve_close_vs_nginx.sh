#!/usr/bin/env bash
# New connections: `tavrel-skindb serve` beside nginx (bench/serve_nginx.conf,
# as many workers as the server has cores) on the same published folder,
# wrk asking for the catalogue with "Connection: close" at 32 connections.
# The two servers take turns, in an order shuffled per round; printed: the
# median requests/s of each, the ratio of the medians with its spread (each
# round's ratio, lowest-highest), and per request the accept4 calls and the
# context switches of the server's threads (perf's count over one more run
# of each). Goal: ratio >= 0.9.
# Usage: bench/serve_close_vs_nginx.sh [build-dir] [rounds] [older tavrel-skindb]
# With an older server program it takes its turns too (same folder).
# CORES (default 0-3) run the servers, WRK_CORES (default 4-7) wrk.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
rounds=${2:-7}
older=${3:-}
seconds=${SECONDS_EACH:-3}
cores=${CORES:-0-3}
wrk_cores=${WRK_CORES:-4-7}
workers=$(taskset -c "$cores" nproc)
nginx=$(command -v nginx || echo /usr/sbin/nginx)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bench/tavrel_make_sample_skins" 20 "$work/skins" >/dev/null
"$build/server/tavrel-skindb" build "$work/skins" "$work/out" >/dev/null

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done; return 1; }

ours_port=$(free_port)
taskset -c "$cores" "$build/server/tavrel-skindb" serve "$work/out" --port "$ours_port" >/dev/null &
ours_pid=$!
pids+=("$ours_pid")
older_port=
if [[ -n $older ]]; then
  older_port=$(free_port)
  taskset -c "$cores" "$older" serve "$work/out" --port "$older_port" >/dev/null &
  pids+=("$!")
fi
nginx_port=$(free_port)
sed -e "s|@WORK@|$work|g" -e "s|@OUT@|$work/out|g" -e "s|@PORT@|$nginx_port|g" \
  -e "s|@WORKERS@|$workers|g" "$root/bench/serve_nginx.conf" >"$work/nginx.conf"
taskset -c "$cores" "$nginx" -p "$work" -c "$work/nginx.conf" 2>"$work/nginx-start.log" &
pids+=("$!")
wait_port "$ours_port"
wait_port "$nginx_port"
[[ -z $older_port ]] || wait_port "$older_port"
nginx_pids() { { pgrep -P "$(cat "$work/nginx.pid")"; cat "$work/nginx.pid"; } | paste -sd, -; }

rps() {  # port -> requests/s
  taskset -c "$wrk_cores" wrk -t 4 -c 32 -d "${seconds}s" -H "Connection: close" \
    "http://127.0.0.1:$1/vantiro/skins.xml" | awk '/^Requests\/sec:/ { printf "%.0f", $2 }'
}
# accept4 calls and context switches per request over one run: perf counts
# them in the server's processes while wrk runs.
per_request() {  # port pids -> "accept4 switches"
  local out
  out=$(perf stat -x, -e syscalls:sys_enter_accept4,context-switches -p "$2" -- \
    taskset -c "$wrk_cores" wrk -t 4 -c 32 -d "${seconds}s" -H "Connection: close" \
    "http://127.0.0.1:$1/vantiro/skins.xml" 2>"$work/perf.txt")
  local n
  n=$(awk '/^ +[0-9]+ requests in/ { print $1 }' <<<"$out")
  awk -F, -v n="$n" '/accept4/ { a = $1 } /context-switches/ { c = $1 }
    END { printf "%.2f %.2f", a / n, c / n }' "$work/perf.txt"
}

ours=() theirs=() olders=()
for ((r = 0; r < rounds; r++)); do
  for who in $(printf '%s\n' ours nginx ${older_port:+older} | shuf); do
    case $who in
      ours) ours+=("$(rps "$ours_port")") ;;
      nginx) theirs+=("$(rps "$nginx_port")") ;;
      older) olders+=("$(rps "$older_port")") ;;
    esac
  done
done
echo "Connection: close, 32 connections, wrk ${seconds} s a run, $rounds interleaved rounds;"
echo "servers on cores $cores (nginx: $workers workers), wrk on cores $wrk_cores"
python3 - "${ours[*]}" "${theirs[*]}" "${olders[*]}" <<'PY'
import statistics, sys
ours = [float(x) for x in sys.argv[1].split()]
theirs = [float(x) for x in sys.argv[2].split()]
olders = [float(x) for x in sys.argv[3].split()]
ratios = [a / b for a, b in zip(ours, theirs)]
print(f"tavrel-skindb req/s median {statistics.median(ours):.0f} ({min(ours):.0f}-{max(ours):.0f})")
print(f"nginx         req/s median {statistics.median(theirs):.0f} ({min(theirs):.0f}-{max(theirs):.0f})")
print(f"ratio of the medians {statistics.median(ours) / statistics.median(theirs):.2f}, "
      f"rounds {min(ratios):.2f}-{max(ratios):.2f}")
if olders:
    older = [a / b for a, b in zip(olders, theirs)]
    print(f"older server  req/s median {statistics.median(olders):.0f} ({min(olders):.0f}-{max(olders):.0f}), "
          f"over nginx {statistics.median(olders) / statistics.median(theirs):.2f}, "
          f"rounds {min(older):.2f}-{max(older):.2f}")
PY
if command -v perf >/dev/null; then
  read -r a c <<<"$(per_request "$ours_port" "$ours_pid")"
  read -r na nc <<<"$(per_request "$nginx_port" "$(nginx_pids)")"
  echo "per request: tavrel-skindb $a accept4, $c context switches; nginx $na accept4, $nc context switches"
fi
