#!/usr/bin/env bash
# Measures the preview service of `tavrel-skindb serve --previews` beside
# what it replaces, in one run on the same skins: `tavrel render --view
# composed` and `tavrel check` as separate processes. For 1 and 4 cores
# (taskset; the service runs one worker a core), requests per second and
# p50/p99 latency, at 1 client and at 2 clients a core; medians of 3 runs.
# The load generator runs on LOAD_CORES (default 8-11).
# Usage: bench/preview_service.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
requests=${REQUESTS:-60}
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

start_service() {
  local cores=$1
  taskset -c "$cores" "$build/server/tavrel-skindb" serve "$work/out" --port 0 --previews \
    >"$work/serve.log" &
  server_pid=$!
  for _ in $(seq 100); do
    port=$(grep -oE ':[0-9]+/' "$work/serve.log" 2>/dev/null | tr -d ':/' || true)
    [[ -n $port ]] && return 0
    sleep 0.05
  done
  echo "the server did not start" >&2
  exit 1
}
stop_service() {
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=
}

# The median of three runs of "$@", field by field.
median3() {
  for _ in 1 2 3; do "$@"; done | python3 -c '
import json, sys, statistics
runs = [json.loads(l) for l in sys.stdin]
print("  ".join("%s %s" % (k, statistics.median(r[k] for r in runs)) for k in runs[0]))'
}

printf '%-6s %-8s %-42s %s\n' cores clients what 'median of 3'
for cores in 0 0-3; do
  n=$([[ $cores == 0 ]] && echo 1 || echo 4)
  for clients in 1 $((2 * n)); do
    start_service "$cores"
    load previews "$port" "$work/out/skinzip" 4 1 >/dev/null  # warm up
    printf '%-6s %-8s %-42s %s\n' "$n" "$clients" "preview service (POST /preview)" \
      "$(median3 load previews "$port" "$work/out/skinzip" "$requests" "$clients")"
    stop_service
    printf '%-6s %-8s %-42s %s\n' "$n" "$clients" "tavrel render --view composed + check" \
      "$(median3 load processes "$cores" "$build/src/tavrel" "$work/skin-list" "$requests" "$clients")"
  done
done
