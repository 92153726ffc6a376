#!/usr/bin/env bash
# What the web gallery adds to `tavrel-skindb build`: builds of COUNTS
# generated skins (default "100 1000") on 2 cores (taskset), with the gallery
# and with --no-gallery in the same run, from scratch and as an unchanged
# re-run, median of RUNS (3) runs each; then what a visitor's browser loads
# on first opening a category page and a skin page (the page, the style
# sheet, the script and every picture it shows, once each; HTTP headers not
# counted).
# Usage: bench/gallery_build.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
counts=${COUNTS:-100 1000}
runs=${RUNS:-3}
cores=${CORES:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skindb="$build/server/tavrel-skindb"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Seconds one build takes: timed OUT_DIR [options]
timed() {
  local out=$1 t0 t1
  shift
  t0=$(now)
  taskset -c "$cores" "$skindb" build "$work/skins" "$out" "$@" >/dev/null
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

for count in $counts; do
  rm -rf "$work/skins"
  "$build/bench/tavrel_make_sample_skins" "$count" "$work/skins" >/dev/null
  on=() off=() on_again=() off_again=()
  for _ in $(seq 1 "$runs"); do
    rm -rf "$work/on" "$work/off"
    off+=("$(timed "$work/off" --no-gallery)")
    on+=("$(timed "$work/on")")
    off_again+=("$(timed "$work/off" --no-gallery)")
    on_again+=("$(timed "$work/on")")
  done
  m_on=$(printf '%s\n' "${on[@]}" | median) m_off=$(printf '%s\n' "${off[@]}" | median)
  a_on=$(printf '%s\n' "${on_again[@]}" | median) a_off=$(printf '%s\n' "${off_again[@]}" | median)
  echo "skins: $count, cores: $cores, runs: $runs (medians, seconds)"
  echo "  from scratch: gallery off ${m_off}  on ${m_on}   (off: ${off[*]}; on: ${on[*]})"
  echo "  unchanged:    gallery off ${a_off}  on ${a_on}   (off: ${off_again[*]}; on: ${on_again[*]})"
  awk -v on="$m_on" -v off="$m_off" -v aon="$a_on" -v aoff="$a_off" 'BEGIN {
    printf "  the gallery adds %.0f %% from scratch, %.0f %% to an unchanged re-run\n",
      100 * (on - off) / off, 100 * (aon - aoff) / aoff }'
done

python3 - "$work/on" <<'PY'
import os, re, sys
out = sys.argv[1]
def first_load(page):
    folder = os.path.dirname(os.path.join(out, page))
    text = open(os.path.join(out, page), encoding="utf-8").read()
    files = {os.path.normpath(os.path.join(folder, ref))
             for ref in re.findall(r'(?:src|href)="([^"]+\.(?:css|js|png))"', text)}
    pictures = [f for f in files if f.endswith(".png")]
    total = len(text.encode()) + sum(os.path.getsize(f) for f in files)
    return len(text.encode()), len(pictures), total
for page in ("category/1.html", "skin/1.html", "index.html"):
    html, pictures, total = first_load(page)
    print(f"first load of {page}: {total} bytes ({html} of HTML, {pictures} pictures, CSS and script)")
PY
