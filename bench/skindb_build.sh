#!/usr/bin/env bash
# Times `tavrel-skindb build` of COUNT generated skins on 2 cores (taskset),
# from scratch and as an unchanged re-run, median of RUNS runs each. The
# baseline, measured in the same run on the same cores: `tavrel render
# --view 1` of every skin, one process per skin (the drawing alone).
# Usage: bench/skindb_build.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
count=${COUNT:-100}
runs=${RUNS:-5}
cores=${CORES:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/tavrel_make_sample_skins" "$count" "$work/skins"
mapfile -t skin_folders < <(find "$work/skins" -name skin.xml -printf '%h\n' | sort)

seconds() { local start=$1 end=$2; awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'; }
now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

fresh=() rerun=() baseline=()
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/out"
  t0=$(now)
  taskset -c "$cores" "$build/server/tavrel-skindb" build "$work/skins" "$work/out" >/dev/null
  t1=$(now)
  taskset -c "$cores" "$build/server/tavrel-skindb" build "$work/skins" "$work/out" >/dev/null
  t2=$(now)
  for f in "${skin_folders[@]}"; do
    taskset -c "$cores" "$build/src/tavrel" render --skin "$f" --view 1 -o "$work/shot.png"
  done
  t3=$(now)
  fresh+=("$(seconds "$t0" "$t1")") rerun+=("$(seconds "$t1" "$t2")") baseline+=("$(seconds "$t2" "$t3")")
done
f=$(printf '%s\n' "${fresh[@]}" | median)
r=$(printf '%s\n' "${rerun[@]}" | median)
b=$(printf '%s\n' "${baseline[@]}" | median)
echo "skins: $count, cores: $cores, runs: $runs (medians)"
echo "tavrel-skindb build, from scratch: ${f} s   (runs: ${fresh[*]})"
echo "tavrel-skindb build, unchanged:    ${r} s   (runs: ${rerun[*]})"
echo "baseline, tavrel render per skin:  ${b} s   (runs: ${baseline[*]})"
awk -v f="$f" -v b="$b" 'BEGIN { printf "build from scratch / baseline: %.2f\n", f / b }'
