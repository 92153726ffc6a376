#!/usr/bin/env python3
"""Frame drawing costs as ratios to the baseline, all from one run.

Runs the frame benchmarks of tavrel_bench in one process with their
repetitions interleaved at random (so a noisy moment of a shared machine
falls on all of them alike) and prints, per view, the median of each case
over the median of BM_Baseline_WriteSurfaceTwice, with the spread (lowest
and highest repetition, each over the baseline's median):

  changing        the frames the window really draws (BM_FrameChanging)
  first frame     the first frame after a skin load or an editor change,
                  remembered drawing emptied (BM_FrameAfterSkinChange)
  repeated        the same input again, every draw copied from memory
                  (BM_FrameRepeated): frames the render thread skips anyway

The baseline is cache-resident (see bench/views_bench.cpp); the budgets are
<= 2.5 for the changing case and <= 6 for the first frame.

Then each view's frames over that view's own floor (BM_Floor_View,
bench/view_floors_bench.cpp: its blits, fills and bars alone, no text), with
the floor of every view (BM_Floor_ClearAndBackgrounds: the clear and the two
backgrounds) beside it; the goal for the changing frame is <= 1.5 in every
view. Last, the first frame after a skin change over that floor with the
view's texts rasterised (BM_Floor_ViewWithText), to be kept near 1.

Usage: bench/frame_ratios.py [--build build/release] [--repetitions 15]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CASES = [("changing", "BM_FrameChanging", 2.5), ("first frame", "BM_FrameAfterSkinChange", 6.0),
         ("repeated", "BM_FrameRepeated", None)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--repetitions", type=int, default=15)
    ap.add_argument("--min-time", default="0.05", help="seconds per repetition")
    args = ap.parse_args()
    program = os.path.join(args.build, "bench", "tavrel_bench")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([program, "--benchmark_filter=Baseline_WriteSurfaceTwice|BM_Frame|BM_Floor",
                        f"--benchmark_repetitions={args.repetitions}",
                        "--benchmark_enable_random_interleaving=true",
                        f"--benchmark_min_time={args.min_time}",
                        f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = json.load(open(out.name))
    context = data["context"]
    print(f"{context.get('host_name', '')}: {context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz, "
          f"load {' '.join(f'{x:.1f}' for x in context.get('load_avg', []))}")
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "iteration":
            times.setdefault(b["run_name"], []).append(b["cpu_time"])
    base = statistics.median(times["BM_Baseline_WriteSurfaceTwice"])
    spread = times["BM_Baseline_WriteSurfaceTwice"]
    print(f"baseline (writing the surface twice, cache-resident): median {base:.0f} ns, "
          f"{min(spread) / base:.2f}-{max(spread) / base:.2f} of it over "
          f"{len(spread)} repetitions")
    print(f"{'view':>4}" + "".join(f"{name:>24}" for name, _, _ in CASES))
    worst = {name: 0.0 for name, _, _ in CASES}
    for view in range(1, 7):
        cells = []
        for name, bench, _ in CASES:
            values = times.get(f"{bench}/view:{view}")
            if not values:
                cells.append(f"{'-':>24}")
                continue
            m = statistics.median(values)
            worst[name] = max(worst[name], m / base)
            cells.append(f"{m / base:>9.2f} ({min(values) / base:.2f}-{max(values) / base:.2f})")
        print(f"{view:>4}" + "".join(f"{c:>24}" for c in cells))
    for name, _, budget in CASES:
        if budget:
            verdict = "within" if worst[name] <= budget else "OVER"
            print(f"heaviest view, {name}: {worst[name]:.2f} x the baseline ({verdict} the budget of {budget})")

    common = statistics.median(times["BM_Floor_ClearAndBackgrounds"])
    print()
    print(f"over each view's own floor (clear and backgrounds alone: median {common:.0f} ns)")
    print(f"{'view':>4}{'floor ns':>10}{'changing':>24}{'first frame':>24}"
          f"{'first / floor+text':>24}")
    heaviest = 0.0
    for view in range(1, 7):
        floor_times = times[f"BM_Floor_View/view:{view}"]
        floor = statistics.median(floor_times)
        cells = []
        for bench in ("BM_FrameChanging", "BM_FrameAfterSkinChange"):
            values = times[f"{bench}/view:{view}"]
            m = statistics.median(values)
            if bench == "BM_FrameChanging":
                heaviest = max(heaviest, m / floor)
            cells.append(f"{m / floor:>9.2f} ({min(values) / floor:.2f}-{max(values) / floor:.2f})")
        texts = statistics.median(times[f"BM_Floor_ViewWithText/view:{view}"])
        values = times[f"BM_FrameAfterSkinChange/view:{view}"]
        cells.append(f"{statistics.median(values) / texts:>9.2f} "
                     f"({min(values) / texts:.2f}-{max(values) / texts:.2f})")
        print(f"{view:>4}{floor:>10.0f}" + "".join(f"{c:>24}" for c in cells))
    verdict = "within" if heaviest <= 1.5 else "OVER"
    print(f"heaviest view, changing frame over its floor: {heaviest:.2f} ({verdict} the goal of 1.5)")


if __name__ == "__main__":
    sys.exit(main())
