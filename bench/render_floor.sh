#!/usr/bin/env bash
# `tavrel render` beside its floor: the picture's rows copied once and
# compressed as one zlib stream at the same level (bench/zlib_floor.cpp,
# built as build/release/bench/tavrel_zlib_floor).
#
#   bench/render_floor.sh [BUILD] [ROUNDS] [ONE_CORE] [FOUR_CORES]
#
# For `--view composed` (792 x 602) and `--view 1` (256 x 392), pinned with
# taskset to one core and then to four (default cores 2 and 2-5), the two
# programs take turns in an order shuffled per round. Printed: the median
# CPU time (user + system, from the kernel's account of each process) over
# the floor's, with the spread (10th-90th percentile of each run over the
# floor's median), the same for wall time, and the threads each render
# starts (counted with strace, when installed). Goal: CPU <= 1.1 x the
# floor, and no thread beside the main one on one core.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
rounds=${2:-15}
one=${3:-2}
four=${4:-2-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build" "$rounds" "$one" "$four" "$work" <<'PY'
import os, random, re, shutil, statistics, subprocess, sys, time

build, rounds, one, four, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
tavrel = os.path.join(build, "src", "tavrel")
floor = os.path.join(build, "bench", "tavrel_zlib_floor")
env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))

def run(argv, cores):
    t0 = time.perf_counter()
    p = subprocess.Popen(["taskset", "-c", cores] + argv, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if status != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return (usage.ru_utime + usage.ru_stime) * 1000, wall * 1000

def threads(argv, cores):
    if not shutil.which("strace"):
        return "?"
    log = os.path.join(work, "strace")
    subprocess.run(["taskset", "-c", cores, "strace", "-f", "-qq", "-o", log, "-e", "trace=clone,clone3"]
                   + argv, env=env, stdout=subprocess.DEVNULL, check=True)
    return sum(1 for line in open(log) if "clone" in line and re.search(r"= [1-9][0-9]*$", line.strip()))

def q(vs, p):
    vs = sorted(vs)
    return vs[min(len(vs) - 1, int(p * len(vs)))]

cases = []
for name, view in (("composed", "composed"), ("view 1", "1")):
    png = os.path.join(work, f"{view}.png")
    rows = os.path.join(work, f"{view}.rows")
    argv = [tavrel, "render", "--view", view, "-o", png]
    subprocess.run(argv, env=env, check=True)  # remembers the fonts
    subprocess.run([floor, "prepare", png, rows], check=True)
    cases.append((name, argv, [floor, "9", rows, os.path.join(work, f"{view}.floor")]))

print(f"{rounds} interleaved rounds a core set; ratios: median (10th-90th percentile)")
print(f"{'':22}{'render CPU ms':>14}{'floor CPU ms':>13}{'CPU ratio':>20}{'wall ratio':>20}{'threads':>8}")
for cores in (one, four):
    for name, argv, floor_argv in cases:
        t = {"render": [], "floor": []}
        for r in range(rounds + 2):
            order = [("render", argv), ("floor", floor_argv)]
            random.shuffle(order)
            for label, a in order:
                cpu, wall = run(a, cores)
                if r >= 2:  # two rounds warm up
                    t[label].append((cpu, wall))
        rc = [c for c, _ in t["render"]]; fc = [c for c, _ in t["floor"]]
        rw = [w for _, w in t["render"]]; fw = [w for _, w in t["floor"]]
        mc, mw = statistics.median(fc), statistics.median(fw)
        cpu = f"{statistics.median(rc) / mc:.2f} ({q(rc, .1) / mc:.2f}-{q(rc, .9) / mc:.2f})"
        wall = f"{statistics.median(rw) / mw:.2f} ({q(rw, .1) / mw:.2f}-{q(rw, .9) / mw:.2f})"
        label = f"{name}, cores {cores}"
        print(f"{label:22}{statistics.median(rc):14.1f}{mc:13.1f}{cpu:>20}{wall:>20}{threads(argv, cores):>8}")
PY
