#!/usr/bin/env bash
# Wall times of the headless commands, beside /bin/true and, when given, an
# older tavrel measured in the same run (hyperfine, medians in ms).
#
#   bench/measure_cli.sh [TAVREL] [BASELINE_TAVREL] [RUNS]
#
# "render" is `render --view 1` with the font answers remembered (the usual
# case); "render, cold" starts each run with an empty cache folder, as the
# first run after fonts change does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tavrel=${1:-$root/build/release/src/tavrel}
baseline=${2:-}
runs=${3:-40}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache

commands=(/bin/true)
names=("/bin/true")
for t in "$tavrel" $baseline; do
  label=$([[ $t == "$tavrel" ]] && echo tavrel || echo baseline)
  "$t" render --view 1 -o "$work/warm.png"  # remembers the font answers
  commands+=("$t --version" "$t render --view 1 -o $work/$label.png")
  names+=("$label --version" "$label render")
done
hyperfine -N -w 5 -r "$runs" --export-json "$work/warm.json" "${commands[@]}" >/dev/null 2>>"$work/log"
cold=("$tavrel render --view 1 -o $work/cold.png")
[[ -n $baseline ]] && cold+=("$baseline render --view 1 -o $work/cold.png")
hyperfine -N -w 2 -r "$runs" --prepare "rm -rf $work/cache" --export-json "$work/cold.json" \
  "${cold[@]}" >/dev/null 2>>"$work/log"
python3 - "$work/warm.json" "$work/cold.json" "${names[@]}" <<'PY'
import json, sys
warm, cold, names = sys.argv[1], sys.argv[2], sys.argv[3:]
rows = [(n, r["median"] * 1000) for n, r in zip(names, json.load(open(warm))["results"])]
cold_names = ["tavrel render, cold", "baseline render, cold"]
rows += [(n, r["median"] * 1000) for n, r in zip(cold_names, json.load(open(cold))["results"])]
for name, ms in rows:
    print(f"{name:24} {ms:7.2f} ms")
PY
