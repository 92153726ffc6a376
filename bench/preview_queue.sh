#!/usr/bin/env bash
# The preview service on one core with 8 clients beside the same work run as
# separate processes on that core: `tavrel render --view composed` and
# `tavrel check` per request, 8 at a time. Each client is a user of its own
# (its own source address) who sends a refused upload again after the
# Retry-After it was given; latency runs from the first try. Subject and peer
# are pinned to the same core (SERVE_CORE, default 0), the load generator to
# LOAD_CORES (default 8-11); ROUNDS rounds (default 5) alternate between
# them. Prints each side's median and spread (min-max) of req/s and p99, and
# the ratios: p99 service / p99 processes (goal <= 1.5) and req/s service /
# req/s processes (goal >= 1.0).
# Usage: bench/preview_queue.sh [build-dir] [tavrel-skindb]
#   (default build/release and that folder's server/tavrel-skindb)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
skindb=${2:-$build/server/tavrel-skindb}
requests=${REQUESTS:-80}
rounds=${ROUNDS:-5}
core=${SERVE_CORE:-0}
load_cores=${LOAD_CORES:-8-11}
work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bench/tavrel_make_sample_skins" 20 "$work/skins" >/dev/null
"$build/server/tavrel-skindb" build "$work/skins" "$work/out" >/dev/null
find "$work/skins" -name skin.xml -printf '%h\n' | sort >"$work/skin-list"
load() { taskset -c "$load_cores" python3 "$root/bench/preview_load.py" "$@"; }

taskset -c "$core" "$skindb" serve "$work/out" --port 0 --previews >"$work/serve.log" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(grep -oE ':[0-9]+/' "$work/serve.log" 2>/dev/null | tr -d ':/' || true)
  [[ -n $port ]] && break
  sleep 0.05
done
[[ -n $port ]] || { echo "the server did not start" >&2; exit 1; }
load previews "$port" "$work/out/skinzip" 8 1 >/dev/null  # warm up

for round in $(seq "$rounds"); do
  echo "service $(load previews "$port" "$work/out/skinzip" "$requests" 8 retry)"
  echo "processes $(load processes "$core" "$build/src/tavrel" "$work/skin-list" "$requests" 8)"
done | python3 -c '
import json, sys, statistics
runs = {"service": [], "processes": []}
for line in sys.stdin:
    side, data = line.split(" ", 1)
    runs[side].append(json.loads(data))
def show(side, key):
    values = [r[key] for r in runs[side]]
    return statistics.median(values), min(values), max(values)
print("%-10s %-26s %-26s %s" % ("", "req/s median (min-max)", "p99 ms median (min-max)", "failed"))
for side in ("service", "processes"):
    rps, p99 = show(side, "rps"), show(side, "p99_ms")
    print("%-10s %-26s %-26s %d" % (side, "%.2f (%.2f-%.2f)" % rps, "%.0f (%.0f-%.0f)" % p99,
                                    sum(r["failed"] for r in runs[side])))
print("p99 service / processes: %.2f   req/s service / processes: %.2f" % (
    show("service", "p99_ms")[0] / show("processes", "p99_ms")[0],
    show("service", "rps")[0] / show("processes", "rps")[0]))'
