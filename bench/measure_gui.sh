#!/usr/bin/env bash
# Measures the running program under Xvfb: start-up to the first frame shown,
# CPU use over 10 s with the pointer still and with it moving over the
# preview, and resident memory. Usage: bench/measure_gui.sh [path/to/tavrel]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tavrel=${1:-$root/build/release/src/tavrel}
seconds=${MEASURE_SECONDS:-10}
work=$(mktemp -d)
source "$root/tests/e2e/xvfb_session.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT
start_xvfb

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Start-up: the program reports when the first frame reaches the window.
TAVREL_REPORT_FIRST_FRAME=1 start_program "$tavrel"
for _ in $(seq 1 50); do
  grep -q 'first frame' "$work/program.log" && break
  sleep 0.1
done
first=$(grep -o 'first frame shown after [0-9.]* ms' "$work/program.log" | grep -o '[0-9.]*' | head -n 1)
echo "start-up to first frame: ${first:-?} ms"

# The pointer rests on the main window, outside the preview, so the window is
# in front and the render thread runs at its fastest period.
xdotool mousemove --sync $((X + 330)) $((Y + 420)) click 1
sleep 1
before=$(cpu_ticks "$tavrel_pid")
sleep "$seconds"
after=$(cpu_ticks "$tavrel_pid")
awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
  'BEGIN { printf "CPU, pointer still: %.2f %% of one core\n", 100 * t / hz / s }'

before=$(cpu_ticks "$tavrel_pid")
end=$((SECONDS + seconds))
i=0
while ((SECONDS < end)); do
  xdotool mousemove $((X + 20 + (i * 7) % 240)) $((Y + 220 + (i * 3) % 170))
  i=$((i + 1))
  sleep 0.02
done
after=$(cpu_ticks "$tavrel_pid")
awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
  'BEGIN { printf "CPU, pointer moving over the preview: %.2f %% of one core\n", 100 * t / hz / s }'
echo "resident memory: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$tavrel_pid/status")"
