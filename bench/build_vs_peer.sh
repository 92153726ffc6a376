#!/usr/bin/env bash
# `tavrel-skindb build` of COUNT generated skins beside its yardsticks, all
# in the same rounds, pinned to CORES with taskset, the cases of a round in
# a shuffled order:
#   unchanged re-run     ours over bench/build_peer.py's unchanged re-run
#                        (the same reading and hashing of every file)
#   from scratch         with the gallery over without it (--no-gallery),
#                        and the gallery build's CPU time over its wall time
# Printed: medians with the spread (lowest-highest round) of each case and
# of each ratio.  Goals: re-run <= 0.5 x the peer; gallery <= 1.5 x no
# gallery with CPU / wall >= 3.5 on 4 cores.
# Usage: bench/build_vs_peer.sh [build-dir] [rounds] [older tavrel-skindb]
#   COUNT (1000), CORES (0-3); an older server program takes its turns too.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
rounds=${2:-5}
older=${3:-}
count=${COUNT:-1000}
cores=${CORES:-0-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/tavrel_make_sample_skins" "$count" "$work/skins"
python3 - "$build" "$rounds" "$cores" "$work" "$root/bench/build_peer.py" "$count" "$older" <<'PY'
import os, random, shutil, statistics, subprocess, sys, time

build, rounds, cores, work, peer, count = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
older = sys.argv[7]
skindb = os.path.join(build, "server", "tavrel-skindb")
skins = os.path.join(work, "skins")

def run(argv):
    t0 = time.perf_counter()
    p = subprocess.Popen(["taskset", "-c", cores] + argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return time.perf_counter() - t0, usage.ru_utime + usage.ru_stime

ours_out, peer_out = os.path.join(work, "ours"), os.path.join(work, "peer")
run([skindb, "build", skins, ours_out])  # what the re-runs find
run(["python3", peer, skins, peer_out])

def scratch(gallery, program=skindb):
    out = os.path.join(work, "scratch")
    shutil.rmtree(out, ignore_errors=True)
    return run([program, "build", skins, out] + ([] if gallery else ["--no-gallery"]))

cases = {
    "ours, unchanged re-run": lambda: run([skindb, "build", skins, ours_out]),
    "peer, unchanged re-run": lambda: run(["python3", peer, skins, peer_out]),
    "from scratch, gallery": lambda: scratch(True),
    "from scratch, no gallery": lambda: scratch(False),
}
if older:
    older_out = os.path.join(work, "older")
    run([older, "build", skins, older_out])
    cases["older, unchanged re-run"] = lambda: run([older, "build", skins, older_out])
    cases["older, from scratch, gallery"] = lambda: scratch(True, older)
    cases["older, from scratch, no gallery"] = lambda: scratch(False, older)
times = {name: [] for name in cases}
for _ in range(rounds):
    order = list(cases)
    random.shuffle(order)
    for name in order:
        times[name].append(cases[name]())

def cell(values):
    return f"{statistics.median(values):8.3f} ({min(values):.3f}-{max(values):.3f})"

print(f"{count} skins, cores {cores}, {rounds} interleaved rounds; seconds: median (lowest-highest)")
print(f"{'':28}{'wall':>26}{'CPU':>26}")
for name in cases:
    print(f"{name:28}{cell([w for w, _ in times[name]]):>26}{cell([c for _, c in times[name]]):>26}")

def ratio(a, b, label, index=0):
    x = [t[index] for t in times[a]]
    y = [t[index] for t in times[b]]
    rounds_ = [p / q for p, q in zip(x, y)]
    print(f"{label:52} {statistics.median(x) / statistics.median(y):5.2f} "
          f"(rounds {min(rounds_):.2f}-{max(rounds_):.2f})")

ratio("ours, unchanged re-run", "peer, unchanged re-run", "unchanged re-run, ours / peer (wall):")
ratio("from scratch, gallery", "from scratch, no gallery", "from scratch, gallery / no gallery (wall):")
if older:
    ratio("older, unchanged re-run", "peer, unchanged re-run", "older: unchanged re-run / peer (wall):")
    ratio("older, from scratch, gallery", "older, from scratch, no gallery",
          "older: gallery / no gallery (wall):")
    ratio("from scratch, gallery", "older, from scratch, gallery", "from scratch with the gallery, ours / older (wall):")
    ratio("from scratch, no gallery", "older, from scratch, no gallery", "from scratch, no gallery, ours / older (wall):")
g = times["from scratch, gallery"]
cw = [c / w for w, c in g]
print(f"{'from scratch with the gallery, CPU / wall:':52} {statistics.median(cw):5.2f} "
      f"(rounds {min(cw):.2f}-{max(cw):.2f})")
if older:
    g = times["older, from scratch, gallery"]
    cw = [c / w for w, c in g]
    print(f"{'older: from scratch with the gallery, CPU / wall:':52} {statistics.median(cw):5.2f} "
          f"(rounds {min(cw):.2f}-{max(cw):.2f})")
PY
