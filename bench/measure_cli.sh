#!/usr/bin/env bash
# Wall times of the headless commands, beside /bin/true and, when given, an
# older tavrel measured in the same run.
#
#   bench/measure_cli.sh [TAVREL] [BASELINE_TAVREL] [RUNS]
#
# The commands take turns: each of RUNS rounds runs every command once, in
# an order shuffled per round, so a noisy moment of a shared machine falls on
# all of them alike. Printed per command: the median in ms, the spread (10th
# to 90th percentile), the median over /bin/true's (the cost of starting any
# program) and, with a baseline, tavrel's median over the baseline's.
#
# "render" is `render --view 1` with the font answers remembered (the usual
# case); "render, cold" starts each run with an empty cache folder, as the
# first run after fonts change does (the emptying is not timed).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tavrel=${1:-$root/build/release/src/tavrel}
baseline=${2:-}
runs=${3:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$runs" "$tavrel" $baseline <<'PY'
import os, random, shutil, statistics, subprocess, sys, time

work, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
cold_env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cold-cache"))
commands = [("/bin/true", ["/bin/true"], env, False)]
for label, program in zip(("tavrel", "baseline"), programs):
    out = os.path.join(work, f"{label}.png")
    subprocess.run([program, "render", "--view", "1", "-o", out], env=env, check=True)  # remembers the fonts
    commands += [(f"{label} --version", [program, "--version"], env, False),
                 (f"{label} render", [program, "render", "--view", "1", "-o", out], env, False),
                 (f"{label} render, cold", [program, "render", "--view", "1", "-o", out], cold_env, True)]

times = {name: [] for name, *_ in commands}
for round_ in range(runs + 3):  # the first three rounds warm up
    order = commands[:]
    random.shuffle(order)
    for name, argv, e, cold in order:
        if cold:
            shutil.rmtree(e["XDG_CACHE_HOME"], ignore_errors=True)
        t0 = time.perf_counter()
        subprocess.run(argv, env=e, stdout=subprocess.DEVNULL, check=True, close_fds=False)
        if round_ >= 3:
            times[name].append((time.perf_counter() - t0) * 1000)

def q(vs, p):
    vs = sorted(vs)
    return vs[min(len(vs) - 1, int(p * len(vs)))]

floor = statistics.median(times["/bin/true"])
print(f"{runs} interleaved rounds; ms: median (10th-90th percentile)")
print(f"{'':24} {'median':>8} {'spread':>15} {'/ true':>7} {'/ baseline':>11}")
for name, *_ in commands:
    m = statistics.median(times[name])
    rel = ""
    if name.startswith("tavrel") and len(programs) > 1:
        other = "baseline" + name[len("tavrel"):]
        rel = f"{m / statistics.median(times[other]):11.2f}"
    spread = f"{q(times[name], 0.1):.2f}-{q(times[name], 0.9):.2f}"
    print(f"{name:24} {m:8.2f} {spread:>15} {m / floor:7.2f} {rel}")
PY
