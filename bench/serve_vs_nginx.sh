#!/usr/bin/env bash
# Measures `tavrel-skindb serve` beside nginx (Debian's, started here on
# 127.0.0.1 with bench/serve_nginx.conf) serving the same published folder,
# in one run, with one load generator (wrk): requests/s and p50/p99 for the
# catalogue and a ZIP, with and without keep-alive, at 1 and 32
# connections; a normal client's latency while 300 idle or trickling
# connections are open; resident memory while 14 clients download a 50 MB
# archive slowly. The servers run on CORES (default 0-3, nginx with as many
# workers), wrk on WRK_CORES (default 4-7).
# Usage: bench/serve_vs_nginx.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
seconds=${SECONDS_EACH:-3}
cores=${CORES:-0-3}
wrk_cores=${WRK_CORES:-4-7}
workers=${WORKERS:-4}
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
head -c $((50 << 20)) /dev/urandom >"$work/out/skinzip/big.zip"
zip=$(cd "$work/out/skinzip" && ls | grep -v big.zip | head -n 1)

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done; return 1; }

ours_port=$(free_port)
taskset -c "$cores" "$build/server/tavrel-skindb" serve "$work/out" --port "$ours_port" >/dev/null &
ours_pid=$!
pids+=("$ours_pid")
nginx_port=$(free_port)
sed -e "s|@WORK@|$work|g" -e "s|@OUT@|$work/out|g" -e "s|@PORT@|$nginx_port|g" \
  -e "s|@WORKERS@|$workers|g" "$root/bench/serve_nginx.conf" >"$work/nginx.conf"
taskset -c "$cores" "$nginx" -p "$work" -c "$work/nginx.conf" 2>"$work/nginx-start.log" &
pids+=("$!")
wait_port "$ours_port"
wait_port "$nginx_port"
nginx_pids() { pgrep -P "$(cat "$work/nginx.pid")" | tr '\n' ' '; cat "$work/nginx.pid"; }

# wrk prints "Requests/sec: N" and, with --latency, "50.00% T" lines.
to_ms() { awk '{ v = $1; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 } printf "%.2f", v }'; }
load() {  # port path connections keepalive -> "rps p50 p99"
  local threads=$(( $3 < 4 ? $3 : 4 )) header=()
  [[ $4 == yes ]] || header=(-H "Connection: close")
  local out
  out=$(taskset -c "$wrk_cores" wrk -t "$threads" -c "$3" -d "${seconds}s" --latency "${header[@]}" \
    "http://127.0.0.1:$1$2")
  local rps p50 p99
  rps=$(awk '/^Requests\/sec:/ { printf "%.0f", $2 }' <<<"$out")
  p50=$(awk '$1 == "50.000%" || $1 == "50%" { print $2 }' <<<"$out" | to_ms)
  p99=$(awk '$1 == "99.000%" || $1 == "99%" { print $2 }' <<<"$out" | to_ms)
  echo "$rps $p50 $p99"
}

echo "tavrel-skindb serve beside nginx $("$nginx" -v 2>&1 | sed 's|.*/||'), wrk, ${seconds} s each;"
echo "servers on cores $cores (nginx: $workers workers), wrk on cores $wrk_cores"
printf '| %-9s | %-10s | %5s | %-22s | %-22s | %-6s |\n' what keep-alive conns \
  "tavrel-skindb req/s p50 p99 ms" "nginx req/s p50 p99 ms" ratio
printf '|%s|\n' "-----------|------------|-------|------------------------|------------------------|--------"
for target in "skins.xml" "skinzip/$zip"; do
  for keep in yes no; do
    for conns in 1 32; do
      read -r a50 b50 c50 <<<"$(load "$ours_port" "/vantiro/$target" "$conns" "$keep")"
      read -r a51 b51 c51 <<<"$(load "$nginx_port" "/vantiro/$target" "$conns" "$keep")"
      name=${target%%/*}; [[ $name == skinzip ]] && name="ZIP"
      printf '| %-9s | %-10s | %5s | %8s %6s %6s | %8s %6s %6s | %6s |\n' "$name" "$keep" "$conns" \
        "$a50" "$b50" "$c50" "$a51" "$b51" "$c51" "$(awk -v a="$a50" -v b="$a51" 'BEGIN { printf "%.2f", a / b }')"
    done
  done
done
echo
echo "a normal request (skins.xml, new connection) while 300 connections are open, ms p50 p99 max:"
for kind in idle trickle; do
  echo "  $kind: tavrel-skindb $(python3 "$root/bench/serve_clients.py" latency "$ours_port" /vantiro/skins.xml 300 "$kind")" \
       " nginx $(python3 "$root/bench/serve_clients.py" latency "$nginx_port" /vantiro/skins.xml 300 "$kind")"
done
echo
echo "resident memory while 14 clients download a 50 MB archive slowly (MB, all processes):"
echo "  tavrel-skindb $(python3 "$root/bench/serve_clients.py" rss "$ours_port" /vantiro/skinzip/big.zip "$ours_pid")" \
     " nginx $(python3 "$root/bench/serve_clients.py" rss "$nginx_port" /vantiro/skinzip/big.zip $(nginx_pids))"
