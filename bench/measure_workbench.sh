#!/usr/bin/env bash
# Measures the workbench options of the running program under Xvfb, each
# beside its baseline in the same run:
#   - watching the skin's files while nothing changes: system calls of the
#     main thread over a few seconds, with watching on and with --no-watch
#     (RUNS rounds); the main thread wakes for the preview's repaints (the
#     clock changes once a second) and for nothing else;
#   - CPU with the pointer moving over the preview at zoom x3 and at x1,
#     RUNS times alternating, medians.
# Usage: bench/measure_workbench.sh [path/to/tavrel]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tavrel=${1:-$root/build/release/src/tavrel}
seconds=${MEASURE_SECONDS:-5}
runs=${RUNS:-3}
source "$root/tests/e2e/xvfb_session.sh"
source "$root/tests/e2e/skin_fixture.sh"
e2e_work workbench

# A screen big enough for the x3 window.
XVFB_WIDTH=1400 XVFB_HEIGHT=1400 start_xvfb

# A skin beside a copy of the program: the start-up skin, watched.
bin="$work/bin"
mkdir -p "$bin"
cp "$tavrel" "$(dirname "$tavrel")/tavrel-gui" "$bin/"
write_skin "$bin"

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
stop_program() { kill "$tavrel_pid" 2>/dev/null || true; wait "$tavrel_pid" 2>/dev/null || true; }

# --- Watching while nothing changes -------------------------------------------------
for round in $(seq 1 "$runs"); do
  for mode in watch no-watch; do
    args=()
    [[ $mode == no-watch ]] && args=(--no-watch)
    start_program "$bin/tavrel" "${args[@]}"
    xdotool mousemove --sync $((X + 330)) $((Y + 420))
    sleep 2  # start-up and the pointer's arrival are over
    inotify=$(find "/proc/$tavrel_pid/fd" -lname 'anon_inode:inotify' 2>/dev/null | wc -l)
    timeout "$seconds" strace -c -p "$tavrel_pid" -o "$work/calls" >/dev/null 2>&1 || true
    calls=$(awk '/total/ {print $4}' "$work/calls")
    top=$(awk 'NR > 2 && $NF != "total" && $1 !~ /^-/ {print $NF ":" $4}' "$work/calls" | head -n 3 | tr '\n' ' ')
    echo "round $round, $mode: the main thread made ${calls:-0} system calls in ${seconds} s" \
         "(most: $top); inotify descriptors: $inotify"
    stop_program
  done
done

# --- CPU at zoom x3 against x1 ----------------------------------------------------------
measure_zoom() {
  local zoom=$1
  start_program "$bin/tavrel" --zoom "$zoom"
  xdotool mousemove --sync $((X + 30)) $((Y + 30 * zoom))
  sleep 1
  local before after end i=0
  before=$(cpu_ticks "$tavrel_pid")
  end=$((SECONDS + seconds))
  while ((SECONDS < end)); do
    # Over the bottom screen, where the views react to the pointer.
    xdotool mousemove $((X + zoom * (20 + (i * 7) % 240))) $((Y + zoom * (220 + (i * 3) % 170)))
    i=$((i + 1))
    sleep 0.01
  done
  after=$(cpu_ticks "$tavrel_pid")
  stop_program
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}
x1=() x3=()
for _ in $(seq 1 "$runs"); do
  x1+=("$(measure_zoom 1)")
  x3+=("$(measure_zoom 3)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m1=$(median "${x1[@]}") m3=$(median "${x3[@]}")
echo "CPU, pointer moving over the preview: x1 ${x1[*]} % (median $m1), x3 ${x3[*]} % (median $m3)"
awk -v a="$m1" -v b="$m3" 'BEGIN { if (a > 0) printf "x3 / x1 = %.2f\n", b / a }'
