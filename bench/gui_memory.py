#!/usr/bin/env python3
"""Resident memory of the window program left open, beside an older build.

Starts INSTANCES window programs of each build at once, each on an X server
of its own (Xvfb), all pinned to the same cores, the pointer left outside
the window: the clock ticks and the status line is drawn anew every
second, as on a desk where the window stays open. Resident memory is read
every 10 seconds for MINUTES minutes. Printed per build: the median over
the instances of the resident memory at 1 minute and at the end, the
growth after the first minute in KB a second (median, lowest-highest
instance), and the largest step between two readings after the first
minute. The goal is no growth after the first minute.

Usage: bench/gui_memory.py [--build build/release] [--baseline DIR]
                           [--instances 3] [--minutes 10] [--cores 6-9]
                           [--displays 740]
DIR holds the older build's tavrel and tavrel-gui.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_gui import ROOT, rss_mb, start_xvfb  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--baseline", default="", help="folder with an older tavrel and tavrel-gui")
    ap.add_argument("--instances", type=int, default=3)
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--cores", default="", help="taskset core list for every program")
    ap.add_argument("--displays", type=int, default=740, help="the first X display number")
    args = ap.parse_args()
    builds = [("tavrel", os.path.join(args.build, "src", "tavrel"))]
    if args.baseline:
        builds.append(("baseline", os.path.join(args.baseline, "tavrel")))
    work = tempfile.mkdtemp()
    servers, programs = [], []
    try:
        number = args.displays
        for name, program in builds:
            for i in range(args.instances):
                xvfb, display = start_xvfb(number)
                number += 1
                servers.append(xvfb)
                env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           XDG_CONFIG_HOME=os.path.join(work, f"{name}{i}-config"))
                pin = ["taskset", "-c", args.cores] if args.cores else []
                proc = subprocess.Popen(pin + [program], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                subprocess.run(["xdotool", "mousemove", "1020", "760"], env=env)
                programs.append((name, proc, []))
        start = time.monotonic()
        end = start + args.minutes * 60
        while time.monotonic() < end:
            now = time.monotonic() - start
            for name, proc, samples in programs:
                if proc.poll() is not None:
                    sys.exit(f"gui_memory: a {name} window program ended")
                samples.append((now, rss_mb(proc.pid)))
            time.sleep(10)
        print(f"{args.instances} instances a build, {args.minutes:g} minutes, read every 10 s")
        print(f"{'':10}{'MB at 1 min':>14}{'MB at end':>12}{'KB/s after 1 min':>26}{'largest step KB':>18}")
        for name, _ in builds:
            at1, last, rates, steps = [], [], [], []
            for n, _, samples in programs:
                if n != name:
                    continue
                later = [(t, m) for t, m in samples if t >= 60]
                at1.append(later[0][1])
                last.append(later[-1][1])
                rates.append((later[-1][1] - later[0][1]) * 1024 / (later[-1][0] - later[0][0]))
                steps.append(max((b[1] - a[1]) * 1024 for a, b in zip(later, later[1:])))
            rate = f"{statistics.median(rates):.2f} ({min(rates):.2f}-{max(rates):.2f})"
            print(f"{name:10}{statistics.median(at1):14.2f}{statistics.median(last):12.2f}"
                  f"{rate:>26}{statistics.median(steps):18.0f}")
    finally:
        for _, proc, _ in programs:
            proc.terminate()
            proc.wait()
        for xvfb in servers:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
